// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/Conversions.h"

#include "platform/Exception.h"
#include "platform/TextCodec.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {

// Turns settings-like text into fields, integers and booleans. ParseInt and ParseNumber report bad
// text by returning false, and the public functions decide what that means: StrToInt and StrToBool
// raise an Exception quoting the text through this function, while StrToIntDef falls back to its
// default. IsTrueIfTrue and IsTrueUnlessFalse compare with one word only and so have no failing
// input.
void RaiseConversionError(const std::string& text, const char* kind) {
    throw Exception("'" + text + "' is not a valid " + kind + " value");
}

// Leaves value untouched on failure.
bool ParseInt(const std::string& text, int& value) {
    if (text.empty()) return false;
    // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would
    // reject a good number.
    errno = 0;
    char* end = nullptr;
    const long parsed = std::strtol(text.c_str(), &end, 10);
    // Rejects the leading white space that strtol would skip, and looks at the whole string, so
    // that text after an embedded NUL counts too.
    const bool digitsOnly = text.find_first_not_of("+-0123456789") == std::string::npos;
    // A lone "+" or "1-2" passes the character test but stops strtol early, so *end is not NUL.
    // The INT limits matter where long is wider than int.
    if (!digitsOnly || *end != '\0' || errno == ERANGE || parsed < INT_MIN || parsed > INT_MAX) return false;
    value = static_cast<int>(parsed);
    return true;
}

// Only ever sets nonzero, never clears it, so one flag gathers the integer and fraction digits.
size_t SkipDigits(const std::string& text, size_t at, bool& nonzero) {
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) nonzero = nonzero || text[at] != '0';
    return at;
}

// A decimal number with an optional fraction and exponent, as "1.5", "-.25"
// or "2E3". Whether it is zero follows from its digits, so that no number is
// too large or too small to tell.
bool ParseNumber(const std::string& text, bool& zero) {
    bool nonzero = false;
    size_t at = text.empty() || (text[0] != '+' && text[0] != '-') ? 0 : 1;
    const size_t integerStart = at;
    at = SkipDigits(text, at, nonzero);
    size_t digits = at - integerStart;
    if (at < text.size() && text[at] == '.') {
        const size_t fractionStart = ++at;
        at = SkipDigits(text, at, nonzero);
        digits += at - fractionStart;
    }
    // Digits on either side of the point are enough: "5." and ".5" pass, "." does not.
    if (digits == 0) return false;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
        // Exponent digits must not affect the result: "0e5" is still zero, and "1e-999" is nonzero
        // although a double would round it to zero.
        bool ignored = false;
        const size_t exponentStart = at;
        at = SkipDigits(text, at, ignored);
        if (at == exponentStart) return false;
    }
    zero = !nonzero;
    // Anything left over, such as the "x" in "1x", makes the text invalid.
    return at == text.size();
}

}  // namespace

// Fields count from 1: for "a;b;c" and n = 2, start moves to 2 and end is 3, giving "b". A field
// past the last comes back empty, just like a field that is empty; n below 1 gives the first.
std::string GetField(const std::string& value, const std::string& separator, int n) {
    size_t start = 0;
    for (int field = 1; field < n; ++field) {
        const size_t next = value.find(separator, start);
        if (next == std::string::npos) return {};
        start = next + separator.size();
    }
    const size_t end = value.find(separator, start);
    return value.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

int StrToInt(const std::string& text) {
    int value = 0;
    if (!ParseInt(text, value)) RaiseConversionError(text, "integer");
    return value;
}

int StrToIntDef(const std::string& text, int defaultValue) {
    int value = 0;
    return ParseInt(text, value) ? value : defaultValue;
}

bool StrToBool(const std::string& text) {
    if (SameTextAscii(text, "True")) return true;
    if (SameTextAscii(text, "False")) return false;
    bool zero = false;
    // Reached by numbers, where any nonzero value is true: "0.0" gives false, "-.25" true.
    if (!ParseNumber(text, zero)) RaiseConversionError(text, "boolean");
    return !zero;
}

// Numbers are not read here, so "1" gives false, unlike in StrToBool.
bool IsTrueIfTrue(const std::string& text) {
    return SameTextAscii(text, "True");
}

bool IsTrueUnlessFalse(const std::string& text) {
    // An exact comparison: "false", "0" and empty text all give true.
    return text != "False";
}
