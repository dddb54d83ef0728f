// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/Conversions.h"
#include "platform/Exception.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Pins down which texts StrToBool() takes as a boolean and with what value, then which ones it
// refuses with an exception that quotes the text unchanged.
struct BooleanCase {
    std::string text;
    bool value;
};

TEST(StrToBool, TakesTheTwoWordsAndAnyNumber) {
    // The value cannot simply come from a double: 1e-999 underflows to zero there, yet counts as
    // true, while 0e5 and -0.000 are false.
    const BooleanCase cases[] = {
        {"True", true},   {"false", false}, {"TRUE", true},   {"1", true},      {"0", false},
        {"-1", true},     {"1.5", true},    {"0.0", false},   {"-0.000", false}, {".5", true},
        {"7.", true},     {"+0", false},    {"2E3", true},    {"0e5", false},   {"1e-999", true},
        {"00.01", true},
    };
    for (const BooleanCase& c : cases) EXPECT_EQ(StrToBool(c.text), c.value) << c.text;
}

TEST(StrToBool, RejectsEverythingElseNamingTheValue) {
    for (const std::string text : {"", "yes", " 1", "1 ", "1,5", ".", "-", "1e", "e5", "0x1", "inf", "nan", "1.2.3"}) {
        try {
            StrToBool(text);
            // ADD_FAILURE lets the loop go on, so one run reports all the texts wrongly accepted.
            ADD_FAILURE() << "accepted '" << text << "'";
        } catch (const Exception& error) {
            EXPECT_EQ(std::string(error.what()), "'" + text + "' is not a valid boolean value");
        }
    }
}

}  // namespace
