// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/StringCompare.h"

#include "platform/TextCodec.h"

#include <array>
#include <cstdint>

namespace {

// Second-level weights; only letters with the same base letter meet here.
enum TAccent : uint8_t {
    kNoAccent, kOrdinal, kAcute, kGrave, kCircumflex, kDiaeresis, kTilde, kRing, kStroke, kCedilla, kCaron, kHook,
};

// A letter of the code page above 127: the ASCII letters it sorts as, in its
// own case, and its accent.
struct TCodePageLetter {
    uint8_t Byte;
    const char* Base;
    TAccent Accent;
};

const TCodePageLetter kCodePageLetters[] = {
    {0x83, "f", kHook},       {0x8A, "S", kCaron},      {0x8C, "OE", kNoAccent},  {0x8E, "Z", kCaron},
    {0x9A, "s", kCaron},      {0x9C, "oe", kNoAccent},  {0x9E, "z", kCaron},      {0x9F, "Y", kDiaeresis},
    {0xAA, "a", kOrdinal},    {0xBA, "o", kOrdinal},
    {0xC0, "A", kGrave},      {0xC1, "A", kAcute},      {0xC2, "A", kCircumflex}, {0xC3, "A", kTilde},
    {0xC4, "A", kDiaeresis},  {0xC5, "A", kRing},       {0xC6, "AE", kNoAccent},  {0xC7, "C", kCedilla},
    {0xC8, "E", kGrave},      {0xC9, "E", kAcute},      {0xCA, "E", kCircumflex}, {0xCB, "E", kDiaeresis},
    {0xCC, "I", kGrave},      {0xCD, "I", kAcute},      {0xCE, "I", kCircumflex}, {0xCF, "I", kDiaeresis},
    {0xD0, "D", kStroke},     {0xD1, "N", kTilde},      {0xD2, "O", kGrave},      {0xD3, "O", kAcute},
    {0xD4, "O", kCircumflex}, {0xD5, "O", kTilde},      {0xD6, "O", kDiaeresis},  {0xD8, "O", kStroke},
    {0xD9, "U", kGrave},      {0xDA, "U", kAcute},      {0xDB, "U", kCircumflex}, {0xDC, "U", kDiaeresis},
    {0xDD, "Y", kAcute},      {0xDE, "TH", kNoAccent},  {0xDF, "ss", kNoAccent},
    {0xE0, "a", kGrave},      {0xE1, "a", kAcute},      {0xE2, "a", kCircumflex}, {0xE3, "a", kTilde},
    {0xE4, "a", kDiaeresis},  {0xE5, "a", kRing},       {0xE6, "ae", kNoAccent},  {0xE7, "c", kCedilla},
    {0xE8, "e", kGrave},      {0xE9, "e", kAcute},      {0xEA, "e", kCircumflex}, {0xEB, "e", kDiaeresis},
    {0xEC, "i", kGrave},      {0xED, "i", kAcute},      {0xEE, "i", kCircumflex}, {0xEF, "i", kDiaeresis},
    {0xF0, "d", kStroke},     {0xF1, "n", kTilde},      {0xF2, "o", kGrave},      {0xF3, "o", kAcute},
    {0xF4, "o", kCircumflex}, {0xF5, "o", kTilde},      {0xF6, "o", kDiaeresis},  {0xF8, "o", kStroke},
    {0xF9, "u", kGrave},      {0xFA, "u", kAcute},      {0xFB, "u", kCircumflex}, {0xFC, "u", kDiaeresis},
    {0xFD, "y", kAcute},      {0xFE, "th", kNoAccent},  {0xFF, "y", kDiaeresis},
};

const TCodePageLetter* LetterOf(uint8_t byte) {
    static const auto byByte = [] {
        std::array<const TCodePageLetter*, 256> index{};
        for (const TCodePageLetter& letter : kCodePageLetters) index[letter.Byte] = &letter;
        return index;
    }();
    return byByte[byte];
}

// The Windows-1252 byte of a code point of the code page's letters, else 0.
uint8_t CodePageByteOf(char32_t code) {
    if (code >= 0xA0 && code <= 0xFF) return static_cast<uint8_t>(code);
    switch (code) {
        case 0x0152: return 0x8C;
        case 0x0153: return 0x9C;
        case 0x0160: return 0x8A;
        case 0x0161: return 0x9A;
        case 0x0178: return 0x9F;
        case 0x017D: return 0x8E;
        case 0x017E: return 0x9E;
        case 0x0192: return 0x83;
        default: return 0;
    }
}

bool IsIgnored(char c) {
    return c == '-' || c == '\'';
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

struct TSortElement {
    int Primary;
    TAccent Accent;
    bool Upper;
};

// Reads a string as the sequence it sorts by: ignored characters left out,
// code page letters as their base letters.
class TSortElements {
public:
    explicit TSortElements(std::string_view text) : FText(text) {}

    bool Next(TSortElement& element) {
        if (*FExpansion) {
            element = PlainElement(*FExpansion++);
            return true;
        }
        while (FPosition < FText.size() && IsIgnored(FText[FPosition])) ++FPosition;
        if (FPosition == FText.size()) return false;
        const bool ascii = static_cast<uint8_t>(FText[FPosition]) < 0x80;
        const TCodePageLetter* letter = ascii ? nullptr : LetterAtPosition();
        if (!letter) {
            element = PlainElement(FText[FPosition++]);
            return true;
        }
        element = PlainElement(letter->Base[0]);
        element.Accent = letter->Accent;
        FExpansion = letter->Base + 1;
        return true;
    }

private:
    static TSortElement PlainElement(char c) {
        return {Weight(c), kNoAccent, c >= 'A' && c <= 'Z'};
    }

    // The code page letter at the read position, moving past it; else null.
    const TCodePageLetter* LetterAtPosition() {
        const auto lead = static_cast<uint8_t>(FText[FPosition]);
        // Most names are ASCII; only those with other bytes need the check.
        if (FEncoding == kUnchecked) FEncoding = IsValidUtf8(FText) ? kUtf8 : kCodePage;
        if (FEncoding == kCodePage) {
            const TCodePageLetter* letter = LetterOf(lead);
            if (letter) ++FPosition;
            return letter;
        }
        // All letters of the code page are two-byte sequences in UTF-8.
        if ((lead & 0xE0) != 0xC0) return nullptr;
        const auto trail = static_cast<uint8_t>(FText[FPosition + 1]);
        const uint8_t byte = CodePageByteOf(static_cast<char32_t>((lead & 0x1F) << 6 | (trail & 0x3F)));
        const TCodePageLetter* letter = byte ? LetterOf(byte) : nullptr;
        if (letter) FPosition += 2;
        return letter;
    }

    enum TEncoding : uint8_t { kUnchecked, kUtf8, kCodePage };

    std::string_view FText;
    TEncoding FEncoding = kUnchecked;
    size_t FPosition = 0;
    const char* FExpansion = "";
};

// Rules 1 to 4 in one pass: the first primary difference decides at once,
// the first accent and case differences only when the primaries all tie.
int CompareSortElements(std::string_view a, std::string_view b) {
    TSortElements readerA(a), readerB(b);
    int byAccent = 0, byCase = 0;
    TSortElement x{}, y{};
    for (;;) {
        const bool moreA = readerA.Next(x);
        const bool moreB = readerB.Next(y);
        if (moreA != moreB) return moreA ? 1 : -1;
        if (!moreA) return byAccent ? byAccent : byCase;
        if (x.Primary != y.Primary) return Sign(x.Primary - y.Primary);
        if (!byAccent) byAccent = Sign(x.Accent - y.Accent);
        if (!byCase && x.Upper != y.Upper) byCase = x.Upper ? 1 : -1;
    }
}

// The primary weights, each as one byte in their order: fewer than 256
// weights occur.
uint8_t PrimaryCode(int primary) {
    static const std::array<uint8_t, 0x500> codes = [] {
        std::array<bool, 0x500> occurs{};
        for (int c = 0; c < 256; ++c) occurs[static_cast<size_t>(Weight(static_cast<char>(c)))] = true;
        std::array<uint8_t, 0x500> table{};
        uint8_t next = 1;
        for (size_t weight = 0; weight < occurs.size(); ++weight)
            if (occurs[weight]) table[weight] = next++;
        return table;
    }();
    return codes[static_cast<size_t>(primary)];
}

}  // namespace

std::string SortKey(std::string_view text) {
    TSortElements reader(text);
    TSortElement element{};
    std::string key;
    while (reader.Next(element)) key += static_cast<char>(PrimaryCode(element.Primary));
    return key;
}

int lstrcmpA(std::string_view a, std::string_view b) {
    if (const int bySortElements = CompareSortElements(a, b)) return bySortElements;
    if (a.size() != b.size()) return Sign(static_cast<int>(a.size()) - static_cast<int>(b.size()));
    return Sign(a.compare(b));
}
