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

std::vector<std::u16string> SplitPath(const std::u16string& path) {
    std::vector<std::u16string> components;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find(u'\\', start);
        if (end == std::u16string::npos) end = path.size();
        components.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return components;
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
    TKey* current = nullptr;
    size_t blockStart = next;
    for (size_t start = next; start < FText.size(); start = next) {
        const std::string_view line = LineAt(FText, start, next);
        if (line.empty() || line[0] != '[') continue;
        if (current) current->Blocks.emplace_back(blockStart, start);
        current = nullptr;
        blockStart = next;
        size_t pos = 1;
        std::u16string path;
        if (line.size() > kMaxLineLength || !ReadEscaped(line, pos, ']', path)) continue;
        const std::vector<std::u16string> components = SplitPath(path);
        bool damaged = false;
        for (const std::u16string& component : components) damaged = damaged || component.empty();
        if (!damaged) current = AddKey(components);
    }
    if (current) current->Blocks.emplace_back(blockStart, FText.size());
}

// Adds the key with every key above it; the file need not name those.
TRegistry::TKey* TRegistry::AddKey(const std::vector<std::u16string>& components) {
    TKey* key = &FRoot;
    for (const std::u16string& component : components) {
        std::unique_ptr<TKey>& child = key->Children[Upper(component)];
        if (!child) {
            child = std::make_unique<TKey>();
            child->Name = Utf16ToUtf8(component);
        }
        key = child.get();
    }
    return key;
}

// Empty components are left out, so "Software\" names "Software".
const TRegistry::TKey* TRegistry::FindKey(const std::string& path) const {
    const TKey* key = &FRoot;
    for (const std::u16string& component : SplitPath(Utf8ToUtf16(path))) {
        if (component.empty()) continue;
        const auto found = key->Children.find(Upper(component));
        if (found == key->Children.end()) return nullptr;
        key = found->second.get();
    }
    return key;
}

bool TRegistry::KeyExists(const std::string& key) const {
    return FindKey(key) != nullptr;
}

std::vector<std::string> TRegistry::GetKeyNames(const std::string& key) const {
    std::vector<std::string> names;
    if (const TKey* found = FindKey(key))
        for (const auto& [upper, child] : found->Children) names.push_back(child->Name);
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
    const TKey* found = FindKey(key);
    if (!found) return std::nullopt;
    const std::u16string upperName = Upper(Utf8ToUtf16(name));
    for (const auto& [begin, end] : found->Blocks) {
        size_t next = 0;
        for (size_t start = begin; start < end; start = next) {
            LineAt(FText, start, next);
            if (std::optional<TRegistryValue> value = ValueAt(start, end, upperName)) return value;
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
