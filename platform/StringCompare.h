// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>
#include <string_view>

// Orders 8-bit strings the way Windows' word sort (lstrcmpA) does for the
// texts this program sorts: game names, descriptions, folder and file names.
// A string that is valid UTF-8 is read as UTF-8, any other as Windows-1252,
// as everywhere in the program (TextCodec).
//
//  1. Hyphens and apostrophes are left out at first ("co-op" sorts with "coop").
//  2. What remains is compared ignoring letter case and accents: the letters
//     of Windows-1252 above 127 sort with their base letter (U with diaeresis
//     with U, eth with D, O with stroke with O), sharp s as "ss", and the
//     ligatures and thorn as "AE", "OE" and "TH". Punctuation and symbols
//     come before digits, digits before letters, and the other bytes above
//     127 after letters in byte order.
//  3. On a tie, the first position whose accent differs decides: the plain
//     letter, then ordinal, acute, grave, circumflex, diaeresis, tilde, ring
//     and stroke. An accent outweighs any difference of case: "Ae" comes
//     before "a" with e acute.
//  4. Still tied, the first position whose letter case differs decides: lower
//     case comes first ("abc" before "Abc").
//  5. Still tied, the string without hyphens or apostrophes comes first, then
//     plain byte order decides, so only equal strings compare equal.
int lstrcmpA(std::string_view a, std::string_view b);

// Bytes that order texts as lstrcmpA does wherever two keys differ: a key
// below another in byte order means lstrcmpA(a, b) < 0. Equal keys tell
// nothing. Sorting many texts compares their keys first.
std::string SortKey(std::string_view text);
