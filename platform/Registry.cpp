// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/Registry.h"

#include "platform/Exception.h"
#include "platform/Streams.h"
#include "platform/TextCodec.h"
#include "platform/UnicodeCase.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace {

constexpr size_t kMaxFileSize = 64u << 20;
constexpr size_t kMaxLineLength = 64u << 10;
const std::string_view kFirstLine = "WINE REGISTRY Version 2";
// The registry's own limit of levels below a root key.
constexpr size_t kMaxDepth = 512;
// Keys and key lines taken: one for every this many bytes of the file, and
// at least the floor. Wine writes a key in about 60 bytes (path, time
// stamp, time line), mostly more with its values.
constexpr size_t kBytesPerIndexEntry = 16;
constexpr size_t kMinIndexEntries = 4096;
constexpr uint32_t kRoot = 0;
constexpr uint32_t kNoKey = UINT32_MAX;

// Upper case as the registry compares names: every letter, not only ASCII,
// one UTF-16 code unit at a time.
char16_t UpperUnit(char16_t unit) {
    if (unit < 0x80) return unit >= u'a' && unit <= u'z' ? static_cast<char16_t>(unit - 0x20) : unit;
    if (unit >= 0xD800 && unit <= 0xDFFF) return unit;
    return UpperCaseUnit(unit);
}

std::u16string Upper(std::u16string text) {
    for (char16_t& unit : text) unit = UpperUnit(unit);
    return text;
}

bool SameUpper(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && UpperUnit(a[i]) != UpperUnit(b[i])) return false;
    return true;
}

bool UpperLess(std::u16string_view a, std::u16string_view b) {
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        const char16_t x = UpperUnit(a[i]), y = UpperUnit(b[i]);
        if (x != y) return x < y;
    }
    return a.size() < b.size();
}

// FNV-1a over the parent's number and the upper-cased name, byte by byte,
// with a final mix so that the low bits that pick a slot depend on all.
uint32_t NameHash(uint32_t parent, std::u16string_view name) {
    uint32_t hash = 2166136261u;
    const auto mix = [&](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i, value >>= 8) hash = (hash ^ (value & 0xFF)) * 16777619u;
    };
    mix(parent, 4);
    for (char16_t unit : name) mix(UpperUnit(unit), 2);
    hash ^= hash >> 16;
    hash *= 0x85EBCA6Bu;
    hash ^= hash >> 13;
    hash *= 0xC2B2AE35u;
    return hash ^ (hash >> 16);
}

// Calls `visit` with each component of a path cut at backslashes, in order,
// until it returns false.
template <typename TVisit>
void ForEachComponent(std::u16string_view path, TVisit visit) {
    for (size_t start = 0; start <= path.size();) {
        const size_t end = std::min(path.find(u'\\', start), path.size());
        if (!visit(path.substr(start, end - start))) return;
        start = end + 1;
    }
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads escaped text from `line` at `pos` up to the unescaped `terminator`
// and leaves `pos` after it; false when the terminator is missing. Bytes
// outside escapes are UTF-8; \xNNNN is one UTF-16 code unit of up to four
// hexadecimal digits.
bool ReadEscaped(std::string_view line, size_t& pos, char terminator, std::u16string& out) {
    std::string literal;
    const auto flush = [&] {
        if (literal.empty()) return;
        out += Utf8ToUtf16(literal);
        literal.clear();
    };
    while (pos < line.size()) {
        const char c = line[pos++];
        if (c == terminator) {
            flush();
            return true;
        }
        if (c != '\\' || pos == line.size()) {
            // ASCII before any other byte needs no decoding; that is most
            // of a file, and deep paths are long.
            if (literal.empty() && static_cast<unsigned char>(c) < 0x80)
                out += static_cast<char16_t>(c);
            else
                literal += c;
            continue;
        }
        flush();
        const char escaped = line[pos++];
        switch (escaped) {
        case 'n': out += u'\n'; break;
        case 'r': out += u'\r'; break;
        case 't': out += u'\t'; break;
        case '0': out += u'\0'; break;
        case 'x': {
            unsigned unit = 0;
            int digits = 0;
            for (; digits < 4 && pos < line.size() && HexDigit(line[pos]) >= 0; ++digits)
                unit = unit * 16 + static_cast<unsigned>(HexDigit(line[pos++]));
            out += digits ? static_cast<char16_t>(unit) : u'x';
            break;
        }
        default: out += static_cast<char16_t>(static_cast<unsigned char>(escaped)); break;
        }
    }
    return false;
}

bool OnlyBlanksFrom(std::string_view line, size_t pos) {
    return line.find_first_not_of(" \t", pos) == std::string_view::npos;
}

// The number between the parentheses of "str(2)" or "hex(7)"; false when
// they are malformed.
bool ReadTypeNumber(std::string_view data, size_t& pos, unsigned& type) {
    if (pos >= data.size() || data[pos] != '(') return false;
    type = 0;
    size_t digits = 0;
    for (++pos; pos < data.size() && HexDigit(data[pos]) >= 0; ++pos, ++digits) {
        if (digits == 8) return false;
        type = type * 16 + static_cast<unsigned>(HexDigit(data[pos]));
    }
    if (digits == 0 || pos >= data.size() || data[pos] != ')') return false;
    ++pos;
    return true;
}

// Comma-separated bytes in hexadecimal, appended to `bytes`; `continued`
// tells whether the line ends with the backslash that continues the list on
// the next line.
bool ReadHexBytes(std::string_view data, std::string& bytes, bool& continued) {
    continued = false;
    size_t pos = data.find_first_not_of(" \t");
    while (pos != std::string_view::npos && pos < data.size()) {
        if (data[pos] == '\\') {
            continued = true;
            return OnlyBlanksFrom(data, pos + 1);
        }
        unsigned byte = 0;
        size_t digits = 0;
        for (; pos < data.size() && HexDigit(data[pos]) >= 0; ++pos, ++digits)
            byte = byte * 16 + static_cast<unsigned>(HexDigit(data[pos]));
        if (digits == 0 || digits > 2) return false;
        bytes += static_cast<char>(byte);
        pos = data.find_first_not_of(" \t", pos);
        if (pos == std::string_view::npos) break;
        if (data[pos] != ',') return false;
        pos = data.find_first_not_of(" \t", pos + 1);
    }
    return true;
}

std::u16string Utf16LeText(const std::string& bytes) {
    std::u16string text;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        text += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                      (static_cast<unsigned char>(bytes[i + 1]) << 8));
    return text;
}

bool IsStringType(unsigned type) {
    return type == 1 || type == 2;
}

// The line of `text` that starts at `start`, without its line end.
std::string_view LineAt(const std::string& text, size_t start, size_t& next) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    next = end < text.size() ? end + 1 : end;
    if (end > start && text[end - 1] == '\r') --end;
    return std::string_view(text).substr(start, end - start);
}

bool StartsWith(std::string_view text, std::string_view start) {
    return text.substr(0, start.size()) == start;
}

}  // namespace

// One value as the file holds it.
struct TRegistryValue {
    unsigned Type = 3;  // the registry's type number: 1 string, 2 expandable string, 3 binary, 4 dword, ...
    std::u16string Text;  // of the string types
    std::string Bytes;    // of the others
};

namespace {

// "text", or str(N):"text" for a string of type N.
bool ReadStringData(std::string_view data, TRegistryValue& value) {
    size_t pos = 0;
    value.Type = 1;
    if (StartsWith(data, "str")) {
        pos = 3;
        if (!ReadTypeNumber(data, pos, value.Type) || !StartsWith(data.substr(pos), ":")) return false;
        ++pos;
    }
    if (!StartsWith(data.substr(pos), "\"")) return false;
    ++pos;
    return ReadEscaped(data, pos, '"', value.Text) && OnlyBlanksFrom(data, pos);
}

// Up to eight hexadecimal digits.
bool ReadDwordData(std::string_view digits, TRegistryValue& value) {
    const size_t end = std::min(digits.find_first_of(" \t"), digits.size());
    if (end == 0 || end > 8 || !OnlyBlanksFrom(digits, end)) return false;
    uint32_t number = 0;
    for (size_t i = 0; i < end; ++i) {
        if (HexDigit(digits[i]) < 0) return false;
        number = number * 16 + static_cast<uint32_t>(HexDigit(digits[i]));
    }
    value.Type = 4;
    for (int shift = 0; shift < 32; shift += 8) value.Bytes += static_cast<char>((number >> shift) & 0xFF);
    return true;
}

// hex:bytes, or hex(N):bytes for a value of type N.
bool ReadHexData(std::string_view data, TRegistryValue& value, bool& continued) {
    if (!StartsWith(data, "hex")) return false;
    size_t pos = 3;
    value.Type = 3;
    if (StartsWith(data.substr(pos), "(") && !ReadTypeNumber(data, pos, value.Type)) return false;
    if (!StartsWith(data.substr(pos), ":")) return false;
    return ReadHexBytes(data.substr(pos + 1), value.Bytes, continued);
}

}  // namespace

void RaiseInvalidDataType(const std::string& name) {
    throw Exception("Invalid data type for '" + name + "'");
}

TRegistry::TRegistry(const std::string& nativePath) {
    if (!TryReadFileHead(nativePath, kMaxFileSize, FText)) FText.clear();
    Index();
}

void TRegistry::Index() {
    size_t next = 0;
    const std::string_view first = LineAt(FText, 0, next);
    if (first.substr(0, kFirstLine.size()) != kFirstLine || !OnlyBlanksFrom(first, kFirstLine.size())) {
        FText.clear();
        return;
    }
    size_t budget = std::max(kMinIndexEntries, FText.size() / kBytesPerIndexEntry);
    uint32_t current = kNoKey;
    size_t blockStart = next;
    const auto endBlock = [&](size_t end) {
        if (current == kNoKey || budget == 0) return;
        --budget;
        FBlocks.push_back({current, static_cast<uint32_t>(blockStart), static_cast<uint32_t>(end)});
    };
    std::u16string path;
    for (size_t start = next; start < FText.size(); start = next) {
        const std::string_view line = LineAt(FText, start, next);
        if (line.empty() || line[0] != '[') continue;
        endBlock(start);
        current = kNoKey;
        blockStart = next;
        size_t pos = 1;
        path.clear();
        if (line.size() <= kMaxLineLength && ReadEscaped(line, pos, ']', path)) current = AddKeyPath(path, budget);
    }
    endBlock(FText.size());
    std::stable_sort(FBlocks.begin(), FBlocks.end(), [](const TBlock& a, const TBlock& b) { return a.Key < b.Key; });
}

// Adds the key with every key above it (the file need not name those), as
// far as the budget goes. kNoKey for a damaged path (an empty component, or
// deeper than the registry allows) and for one the budget does not reach.
uint32_t TRegistry::AddKeyPath(std::u16string_view path, size_t& budget) {
    size_t depth = 0;
    bool damaged = false;
    ForEachComponent(path, [&](std::u16string_view name) {
        damaged = name.empty() || ++depth > kMaxDepth;
        return !damaged;
    });
    if (damaged) return kNoKey;
    uint32_t key = kRoot;
    bool added = false;  // a key just added has no children to look for
    ForEachComponent(path, [&](std::u16string_view name) {
        const uint32_t hash = NameHash(key, name);
        const uint32_t child = added ? kNoKey : Child(key, name, hash);
        if (child != kNoKey) {
            key = child;
        } else if (budget > 0) {
            --budget;
            key = AddChild(key, name, hash);
            added = true;
        } else {
            key = kNoKey;
        }
        return key != kNoKey;
    });
    return key;
}

uint32_t TRegistry::AddChild(uint32_t parent, std::u16string_view name, uint32_t hash) {
    const auto key = static_cast<uint32_t>(FParents.size());
    FParents.push_back(parent);
    FHashes.push_back(hash);
    FNameStarts.push_back(static_cast<uint32_t>(FNames.size()));
    FNames += name;
    if (2 * (FParents.size() + 1) > FSlots.size()) Grow();
    size_t slot = hash & (FSlots.size() - 1);
    while (FSlots[slot] != 0) slot = (slot + 1) & (FSlots.size() - 1);
    FSlots[slot] = key + 1;
    return key;
}

// Doubles the slots and places every key anew.
void TRegistry::Grow() {
    FSlots.assign(FSlots.size() * 2, 0);
    const size_t mask = FSlots.size() - 1;
    for (uint32_t key = 1; key + 1 < FParents.size(); ++key) {
        size_t slot = FHashes[key] & mask;
        while (FSlots[slot] != 0) slot = (slot + 1) & mask;
        FSlots[slot] = key + 1;
    }
}

uint32_t TRegistry::Child(uint32_t parent, std::u16string_view name, uint32_t hash) const {
    const size_t mask = FSlots.size() - 1;
    for (size_t slot = hash & mask; FSlots[slot] != 0; slot = (slot + 1) & mask) {
        const uint32_t key = FSlots[slot] - 1;
        if (FHashes[key] == hash && FParents[key] == parent && SameUpper(NameOf(key), name)) return key;
    }
    return kNoKey;
}

std::u16string_view TRegistry::NameOf(uint32_t key) const {
    const size_t end = key + 1 < FNameStarts.size() ? FNameStarts[key + 1] : FNames.size();
    return std::u16string_view(FNames).substr(FNameStarts[key], end - FNameStarts[key]);
}

// Empty components are left out, so "Software\" names "Software".
uint32_t TRegistry::FindKey(const std::string& path) const {
    uint32_t key = kRoot;
    ForEachComponent(Utf8ToUtf16(path), [&](std::u16string_view name) {
        if (!name.empty()) key = Child(key, name, NameHash(key, name));
        return key != kNoKey;
    });
    return key;
}

bool TRegistry::KeyExists(const std::string& key) const {
    return FindKey(key) != kNoKey;
}

// Children are few against all keys, and a listing is rare: a walk over the
// keys costs less than an index of children would hold.
std::vector<std::string> TRegistry::GetKeyNames(const std::string& key) const {
    const uint32_t parent = FindKey(key);
    std::vector<uint32_t> children;
    if (parent != kNoKey)
        for (uint32_t child = 1; child < FParents.size(); ++child)
            if (FParents[child] == parent) children.push_back(child);
    std::sort(children.begin(), children.end(),
              [&](uint32_t a, uint32_t b) { return UpperLess(NameOf(a), NameOf(b)); });
    std::vector<std::string> names;
    for (uint32_t child : children) names.push_back(Utf16ToUtf8(std::u16string(NameOf(child))));
    return names;
}

bool TRegistry::ValueExists(const std::string& key, const std::string& name) const {
    return FindValue(key, name).has_value();
}

std::string TRegistry::ReadString(const std::string& key, const std::string& name) const {
    const std::optional<TRegistryValue> value = FindValue(key, name);
    if (!value) return {};
    if (!IsStringType(value->Type)) RaiseInvalidDataType(name);
    return Utf16ToUtf8(value->Text.substr(0, value->Text.find(u'\0')));
}

std::optional<TRegistryValue> TRegistry::FindValue(const std::string& key, const std::string& name) const {
    const uint32_t found = FindKey(key);
    if (found == kNoKey) return std::nullopt;
    const std::u16string upperName = Upper(Utf8ToUtf16(name));
    const auto [first, last] =
        std::equal_range(FBlocks.begin(), FBlocks.end(), TBlock{found, 0, 0},
                         [](const TBlock& a, const TBlock& b) { return a.Key < b.Key; });
    for (auto block = first; block != last; ++block) {
        size_t next = 0;
        for (size_t start = block->Begin; start < block->End; start = next) {
            LineAt(FText, start, next);
            if (std::optional<TRegistryValue> value = ValueAt(start, block->End, upperName)) return value;
        }
    }
    return std::nullopt;
}

// The value on the line at `lineStart` when it is a well-formed value of
// that name; a hexadecimal list may continue on the lines below, up to
// `blockEnd`.
std::optional<TRegistryValue> TRegistry::ValueAt(size_t lineStart, size_t blockEnd,
                                                 const std::u16string& upperName) const {
    size_t next = 0;
    const std::string_view line = LineAt(FText, lineStart, next);
    if (line.empty() || line.size() > kMaxLineLength) return std::nullopt;
    size_t pos = 0;
    std::u16string name;
    if (line[0] == '@') {
        pos = 1;
    } else if (line[0] != '"' || !ReadEscaped(line, ++pos, '"', name)) {
        return std::nullopt;
    }
    if (pos >= line.size() || line[pos] != '=' || Upper(name) != upperName) return std::nullopt;
    const std::string_view data = line.substr(pos + 1);

    TRegistryValue value;
    if (StartsWith(data, "\"") || StartsWith(data, "str(")) {
        if (!ReadStringData(data, value)) return std::nullopt;
        return value;
    }
    if (StartsWith(data, "dword:")) {
        if (!ReadDwordData(data.substr(6), value)) return std::nullopt;
        return value;
    }
    bool continued = false;
    if (!ReadHexData(data, value, continued)) return std::nullopt;
    for (size_t start = next; continued; start = next) {
        if (start >= blockEnd) return std::nullopt;
        const std::string_view more = LineAt(FText, start, next);
        if (more.size() > kMaxLineLength || !ReadHexBytes(more, value.Bytes, continued)) return std::nullopt;
    }
    if (IsStringType(value.Type)) value.Text = Utf16LeText(value.Bytes);
    return value;
}
