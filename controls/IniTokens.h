// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

// The kinds of text in a line of an INI file, as the text preview colours
// them.
enum TIniTokenKind { itKey, itSection, itComment, itSymbol, itNumber, itString, itSpace, itText };

struct TIniToken {
    size_t Start = 0;
    size_t Length = 0;
    TIniTokenKind Kind = itText;

    bool operator==(const TIniToken&) const = default;
};

// The tokens of one line, in order, covering it whole. Leading blanks are
// space; a line whose first other character is ";" or "//" is a comment; one
// that begins with "[" is a section header up to its "]". Any other line is
// a key up to its first "=", a symbol, and a value of blanks, quoted strings,
// numbers and other text. Only ASCII characters decide, so the line may be
// UTF-16 text of any language.
std::vector<TIniToken> IniTokens(std::u16string_view line);
