#include "platform/Conversions.h"

#include "platform/Exception.h"
#include "platform/TextCodec.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {

void RaiseConversionError(const std::string& text, const char* kind) {
    throw Exception("'" + text + "' is not a valid " + kind + " value");
}

bool ParseInt(const std::string& text, int& value) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const long parsed = std::strtol(text.c_str(), &end, 10);
    const bool digitsOnly = text.find_first_not_of("+-0123456789") == std::string::npos;
    if (!digitsOnly || *end != '\0' || errno == ERANGE || parsed < INT_MIN || parsed > INT_MAX) return false;
    value = static_cast<int>(parsed);
    return true;
}

}  // namespace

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
    int number = 0;
    if (!ParseInt(text, number)) RaiseConversionError(text, "boolean");
    return number != 0;
}

bool IsTrueIfTrue(const std::string& text) {
    return SameTextAscii(text, "True");
}

bool IsTrueUnlessFalse(const std::string& text) {
    return text != "False";
}
