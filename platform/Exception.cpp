#include "platform/Exception.h"

#include <cstring>

void RaiseFileError(const std::string& action, const std::string& path, int error) {
    throw Exception(action + " \"" + path + "\". " + std::strerror(error));
}
