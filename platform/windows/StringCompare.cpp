// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/StringCompare.h"

#include "platform/windows/Win32.h"

// Windows' own order. lstrcmpA itself would read the bytes in the ANSI code
// page, but the program's strings are UTF-8; lstrcmpA converts to UTF-16 and
// compares with CompareStringW in the user's locale, which is done here on
// the right text.
int lstrcmpA(std::string_view a, std::string_view b) {
    // Wide reads a text that is not UTF-8 as Windows-1252, as everywhere.
    const std::wstring wideA = Wide(std::string(a));
    const std::wstring wideB = Wide(std::string(b));
    const int result = ::CompareStringW(LOCALE_USER_DEFAULT, 0, wideA.c_str(), static_cast<int>(wideA.size()),
                                        wideB.c_str(), static_cast<int>(wideB.size()));
    return result == 0 ? 0 : result - CSTR_EQUAL;
}

// Windows' order is the system's own; the key tells nothing, and every
// comparison goes to the system.
std::string SortKey(std::string_view) {
    return {};
}
