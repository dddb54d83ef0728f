// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/mProgramValues.h"

TProgramValues& ProgramValues() {
    static TProgramValues values;
    return values;
}
