// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/TextCodec.h"

#include <cstdint>

namespace {

// Code points of Windows-1252 bytes 0x80..0x9F. The five bytes the code page
// leaves undefined map to the C1 control of the same value, as Windows does.
const char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Picks the shortest form that holds the code: U+20AC needs three bytes, E2 82 AC. Surrogates are
// not checked here, so callers must keep them out.
void AppendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

char32_t Cp1252ToCodePoint(uint8_t byte) {
    // Outside this range a Windows-1252 byte equals its code point, so the table needs only 32
    // entries.
    if (byte >= 0x80 && byte <= 0x9F) return kCp1252High[byte - 0x80];
    return byte;
}

// Length of the UTF-8 sequence starting at text[i], or 0 when it is not a
// well-formed one (overlong forms, surrogates and values past U+10FFFF fail).
size_t Utf8SequenceLength(std::string_view text, size_t i) {
    const auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
    const uint8_t lead = byte(i);
    if (lead < 0x80) return 1;
    size_t length = 0;
    char32_t minimum = 0;
    char32_t code = 0;
    // The lead byte tells the length and holds the top bits of the code. The minimum is the
    // smallest code that needs this length, which exposes overlong forms later.
    if ((lead & 0xE0) == 0xC0) { length = 2; minimum = 0x80; code = lead & 0x1F; }
    else if ((lead & 0xF0) == 0xE0) { length = 3; minimum = 0x800; code = lead & 0x0F; }
    else if ((lead & 0xF8) == 0xF0) { length = 4; minimum = 0x10000; code = lead & 0x07; }
    else return 0;
    // A sequence cut off by the end of the text fails here, before the loop could read past it.
    if (i + length > text.size()) return 0;
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    // C0 AF, for example, decodes to 0x2F, below the two-byte minimum of 0x80, and is refused.
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

}  // namespace

// Steps from sequence to sequence and stops at the first malformed one. An empty text is valid.
bool IsValidUtf8(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        const size_t length = Utf8SequenceLength(text, i);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

std::string Cp1252ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (char c : text) AppendUtf8(out, Cp1252ToCodePoint(static_cast<uint8_t>(c)));
    return out;
}

// The text is judged as a whole: a single malformed byte makes every byte above 127 read as
// Windows-1252.
std::string DisplayText(std::string_view stored) {
    return IsValidUtf8(stored) ? std::string(stored) : Cp1252ToUtf8(stored);
}

std::string ShownText(std::string_view stored) {
    std::string shown;
    // Going byte by byte cannot split a character, since the bytes of a multi-byte UTF-8 sequence
    // are all 0x80 or above.
    for (char c : DisplayText(stored)) {
        const auto byte = static_cast<uint8_t>(c);
        // The picture of a control character lies at U+2400 plus its value: escape, 0x1B, becomes
        // E2 90 9B, which is U+241B.
        if (byte < 32)
            shown += {'\xE2', '\x90', static_cast<char>(0x80 + byte)};
        else
            shown += c;
    }
    return shown;
}

char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string LowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = LowerAscii(c);
    return out;
}

bool SameTextAscii(std::string_view a, std::string_view b) {
    // Folding never changes the number of bytes, so texts of different lengths cannot match.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    return true;
}

// Empty lines in the middle are kept: "a\r\n\nb" gives "a", "" and "b". An empty text gives no
// lines.
std::vector<std::string> SplitTextLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t position = 0;
    while (position < text.size()) {
        const size_t end = text.find_first_of("\r\n", position);
        if (end == std::string::npos) {
            lines.push_back(text.substr(position));
            break;
        }
        lines.push_back(text.substr(position, end - position));
        position = end + 1;
        // Takes the LF of a CR LF pair along with its CR; otherwise each such pair would add an
        // empty line.
        if (text[end] == '\r' && position < text.size() && text[position] == '\n') ++position;
    }
    return lines;
}

std::string Utf16ToUtf8(const std::u16string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        const bool high = unit >= 0xD800 && unit <= 0xDBFF;
        if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // Each half of the pair carries ten bits above 0x10000: D83D DE00 gives 0x3D and
            // 0x200, together U+1F600.
            AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(unit - 0xD800) << 10) | (text[i + 1] - 0xDC00)));
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            // Encoding a lone surrogate as it stands would give bytes that IsValidUtf8 refuses.
            AppendUtf8(out, 0xFFFD);
        } else {
            AppendUtf8(out, unit);
        }
    }
    return out;
}

std::u16string Utf8ToUtf16(const std::string& text) {
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const size_t length = Utf8SequenceLength(text, i);
        if (length == 0) {
            // Only this one byte is read as Windows-1252, and decoding resumes at the next, so
            // well-formed sequences around it are still read as UTF-8. Each such code point fits
            // one unit.
            out += static_cast<char16_t>(Cp1252ToCodePoint(static_cast<uint8_t>(text[i])));
            ++i;
            continue;
        }
        char32_t code = static_cast<uint8_t>(text[i]);
        if (length > 1) {
            // The shift leaves the lead byte's own bits: 0x1F for two bytes, 0x0F for three, 0x07
            // for four. A single byte must skip this, as the mask 0x3F would turn 'a' (0x61) into
            // 0x21.
            code &= 0x7F >> length;
            for (size_t k = 1; k < length; ++k) code = (code << 6) | (static_cast<uint8_t>(text[i + k]) & 0x3F);
        }
        if (code >= 0x10000) {
            // Codes past U+FFFF take two units: U+1F600 less 0x10000 is 0xF600, whose upper bits
            // give D83D and lower ten DE00.
            out += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(code);
        }
        i += length;
    }
    return out;
}
