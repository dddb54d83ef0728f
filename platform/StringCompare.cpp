/*
 * Orders strings in stages, each asked only when the one before ties. Hyphens and apostrophes are
 * stripped first, and the stripped copies are compared by character class and letter, then by
 * case. The original strings come back only for the last tie-breaks, length and byte order, so 0
 * means identical strings.
 */
#include "platform/StringCompare.h"

#include "platform/TextCodec.h"

namespace {

bool IsIgnored(char c) {
    return c == '-' || c == '\'';
}

std::string WithoutIgnored(const std::string& text) {
    std::string out;
    for (char c : text)
        if (!IsIgnored(c)) out += c;
    return out;
}

// The primary weight of a byte: symbols, then digits, then letters, then the
// bytes above 127.
int Weight(char c) {
    const auto byte = static_cast<unsigned char>(LowerAscii(c));
    if (byte >= 'a' && byte <= 'z') return 0x300 + byte;
    if (byte >= '0' && byte <= '9') return 0x200 + byte;
    if (byte >= 0x80) return 0x400 + byte;
    return 0x100 + byte;
}

int Sign(int value) {
    return (value > 0) - (value < 0);
}

int ComparePrimary(const std::string& a, const std::string& b) {
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (Weight(a[i]) != Weight(b[i])) return Sign(Weight(a[i]) - Weight(b[i]));
    return Sign(static_cast<int>(a.size()) - static_cast<int>(b.size()));
}

// Expects strings that tied in ComparePrimary: they have equal length and differ only in ASCII
// case, so the first difference decides.
int CompareCase(const std::string& a, const std::string& b) {
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        const bool lowerA = a[i] >= 'a' && a[i] <= 'z';
        const bool lowerB = b[i] >= 'a' && b[i] <= 'z';
        if (a[i] != b[i] && lowerA != lowerB) return lowerA ? -1 : 1;
    }
    return 0;
}

}  // namespace

int lstrcmpA(const std::string& a, const std::string& b) {
    const std::string plainA = WithoutIgnored(a);
    const std::string plainB = WithoutIgnored(b);
    if (const int primary = ComparePrimary(plainA, plainB)) return primary;
    if (const int byCase = CompareCase(plainA, plainB)) return byCase;
    // Only ignored characters can still make the lengths differ: "coop" (4) comes before "co-op"
    // (5).
    if (a.size() != b.size()) return Sign(static_cast<int>(a.size()) - static_cast<int>(b.size()));
    return Sign(a.compare(b));
}
