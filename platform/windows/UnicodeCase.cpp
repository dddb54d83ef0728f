// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/UnicodeCase.h"

#include "platform/windows/Win32.h"

// Windows' own tables, without a language's special rules (the Turkish
// dotted I and the like), as the registry compares names.
char16_t UpperCaseUnit(char16_t unit) {
    const wchar_t source[1] = {static_cast<wchar_t>(unit)};
    wchar_t upper[1] = {source[0]};
    if (::LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, source, 1, upper, 1, nullptr, nullptr, 0) != 1)
        return unit;
    return static_cast<char16_t>(upper[0]);
}
