// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/TextCodec.h"

#include <gtest/gtest.h>

namespace {

struct DisplayCase {
    std::string stored;
    std::string shown;
};

const DisplayCase kDisplayCases[] = {
    {"System\\Manifest.ini", "System\\Manifest.ini"},
    {"Caf\xC3\xA9.txt", "Caf\xC3\xA9.txt"},                   // valid UTF-8 stays
    {"Caf\xE9.txt", "Caf\xC3\xA9.txt"},                       // Windows-1252 e acute
    {"\x80 \x99", "\xE2\x82\xAC \xE2\x84\xA2"},               // euro sign, trade mark
    {"\x81", "\xC2\x81"},                                     // undefined byte: C1 control
    {"\xC0\x80", "\xC3\x80\xE2\x82\xAC"},                     // overlong form is not UTF-8
    {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},         // nor is a surrogate
    {"\xF0\x9F\x8E\xB5", "\xF0\x9F\x8E\xB5"},                 // four-byte sequence
};

TEST(TextCodec, ShowsUtf8AsItIsAndAnythingElseAsWindows1252) {
    for (const DisplayCase& c : kDisplayCases) EXPECT_EQ(DisplayText(c.stored), c.shown) << c.stored;
}

TEST(TextCodec, IgnoresCaseOfAsciiLettersOnly) {
    EXPECT_TRUE(SameTextAscii("System\\MANIFEST.ini", "system\\manifest.INI"));
    EXPECT_FALSE(SameTextAscii("\xC9", "\xE9"));  // E acute in both cases
    EXPECT_FALSE(SameTextAscii("abc", "abcd"));
    EXPECT_EQ(LowerAscii("Maps\\DM-\xC9X.unr"), "maps\\dm-\xC9x.unr");
}

}  // namespace
