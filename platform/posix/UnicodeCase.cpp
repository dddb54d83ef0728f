// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/UnicodeCase.h"

#include <clocale>
#include <cwctype>
#include <locale.h>

char16_t UpperCaseUnit(char16_t unit) {
    static const locale_t unicode = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    if (!unicode) return unit;
    const auto upper = ::towupper_l(static_cast<wint_t>(unit), unicode);
    return upper < 0x10000 ? static_cast<char16_t>(upper) : unit;
}
