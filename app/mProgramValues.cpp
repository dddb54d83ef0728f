#include "app/mProgramValues.h"

TProgramValues& ProgramValues() {
    static TProgramValues values;
    return values;
}
