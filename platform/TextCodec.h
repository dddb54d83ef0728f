// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>
#include <string_view>
#include <vector>

// Stored 8-bit text (archive names, manifest values, settings) is shown as
// UTF-8 when it already is valid UTF-8, else it is read as Windows-1252.
bool IsValidUtf8(std::string_view text);
std::string DisplayText(std::string_view stored);
// Stored text as DisplayText shows it, with control characters as their
// pictures (U+2400 onward), never raw: for text from outside that reaches a
// terminal or a label, where an escape sequence would act.
std::string ShownText(std::string_view stored);
// Windows-1252 text as UTF-8, whatever it looks like; for a text that was
// judged as a whole and is shown piece by piece.
std::string Cp1252ToUtf8(std::string_view text);

// UTF-16 code units as UTF-8; a lone surrogate becomes U+FFFD.
std::string Utf16ToUtf8(const std::u16string& text);
// Text as UTF-16 code units, read as DisplayText reads stored text: bytes
// that are not valid UTF-8 are Windows-1252.
std::u16string Utf8ToUtf16(const std::string& text);

// Case-insensitive comparisons fold the ASCII letters only; every other byte
// is compared exactly.
char LowerAscii(char c);
std::string LowerAscii(std::string_view text);
bool SameTextAscii(std::string_view a, std::string_view b);

// Splits text into lines at CR, LF and CR LF; the line ends are not part of
// the lines, and a line end at the very end adds no empty line.
std::vector<std::string> SplitTextLines(const std::string& text);
