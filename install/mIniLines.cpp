#include "install/mIniLines.h"

#include "install/mProducts.h"
#include "platform/TextCodec.h"

namespace {

constexpr size_t npos = std::string::npos;

std::string Trim(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool HeaderName(const std::string& line, std::string& name) {
    const std::string trimmed = Trim(line);
    if (trimmed.empty() || trimmed[0] != '[') return false;
    const size_t close = trimmed.find(']');
    name = Trim(trimmed.substr(1, close == npos ? npos : close - 1));
    return true;
}

std::string Utf16Bytes(const std::string& text, bool bigEndian) {
    const std::u16string units = Utf8ToUtf16(text);
    std::string bytes(2 + 2 * units.size(), '\0');
    const auto put = [&](size_t at, char16_t unit) {
        bytes[at + (bigEndian ? 0 : 1)] = static_cast<char>(unit >> 8);
        bytes[at + (bigEndian ? 1 : 0)] = static_cast<char>(unit & 0xFF);
    };
    put(0, 0xFEFF);
    for (size_t i = 0; i < units.size(); ++i) put(2 + 2 * i, units[i]);
    return bytes;
}

}  // namespace

bool SplitKeyLine(const std::string& line, std::string& key, std::string& value) {
    const size_t equals = line.find('=');
    if (equals == npos) return false;
    key = Trim(line.substr(0, equals));
    if (key.empty() || key[0] == ';' || key[0] == '[') return false;
    value = Trim(line.substr(equals + 1));
    return true;
}

TIniLines TIniLines::FromBytes(const std::string& bytes) {
    TIniLines ini;
    const std::string mark = bytes.substr(0, 2);
    ini.FUtf16 = mark == "\xFF\xFE" || mark == "\xFE\xFF";
    ini.FBigEndian = mark == "\xFE\xFF";
    ini.FLines = ManifestLines(bytes);
    // The line ends as the file's encoding spells them.
    const std::string crLf = !ini.FUtf16      ? "\r\n"
                             : ini.FBigEndian ? std::string("\0\r\0\n", 4)
                                              : std::string("\r\0\n\0", 4);
    const std::string lf = !ini.FUtf16 ? "\n" : ini.FBigEndian ? std::string("\0\n", 2) : std::string("\n\0", 2);
    ini.FBareLineFeeds = bytes.find(crLf) == npos && bytes.find(lf) != npos;
    return ini;
}

std::string TIniLines::ToBytes() const {
    std::string text;
    for (const std::string& line : FLines) text += line + (FBareLineFeeds ? "\n" : "\r\n");
    return FUtf16 ? Utf16Bytes(text, FBigEndian) : text;
}

TIniLines::TSpan TIniLines::Span(const std::string& section, size_t from) const {
    std::string name;
    for (size_t i = from; i < FLines.size(); ++i) {
        if (!HeaderName(FLines[i], name) || !SameTextAscii(name, section)) continue;
        size_t end = i + 1;
        while (end < FLines.size() && !HeaderName(FLines[end], name)) ++end;
        return {i, end};
    }
    return {npos, FLines.size()};
}

size_t TIniLines::FindLine(const std::string& section, const std::string& key, const std::string* value) const {
    const TSpan span = Span(section);
    if (span.Header == npos) return npos;
    std::string lineKey, lineValue;
    for (size_t i = span.Header + 1; i < span.End; ++i)
        if (SplitKeyLine(FLines[i], lineKey, lineValue) && SameTextAscii(lineKey, key) &&
            (!value || SameTextAscii(lineValue, Trim(*value))))
            return i;
    return npos;
}

// Blank lines at the end of a section stay between it and the next one.
size_t TIniLines::ContentEnd(const TSpan& span) const {
    size_t end = span.End;
    while (end > span.Header + 1 && Trim(FLines[end - 1]).empty()) --end;
    return end;
}

bool TIniLines::SectionExists(const std::string& section) const {
    return Span(section).Header != npos;
}

std::vector<std::pair<std::string, std::string>> TIniLines::Pairs(const std::string& section) const {
    std::vector<std::pair<std::string, std::string>> pairs;
    const TSpan span = Span(section);
    if (span.Header == npos) return pairs;
    std::string key, value;
    for (size_t i = span.Header + 1; i < span.End; ++i)
        if (SplitKeyLine(FLines[i], key, value)) pairs.emplace_back(key, value);
    return pairs;
}

std::vector<std::string> TIniLines::Values(const std::string& section, const std::string& key) const {
    std::vector<std::string> values;
    for (const auto& [lineKey, value] : Pairs(section))
        if (SameTextAscii(lineKey, key)) values.push_back(value);
    return values;
}

std::optional<std::string> TIniLines::FirstValue(const std::string& section, const std::string& key) const {
    const std::vector<std::string> values = Values(section, key);
    if (values.empty()) return std::nullopt;
    return values.front();
}

bool TIniLines::HasValue(const std::string& section, const std::string& key, const std::string& value) const {
    return FindLine(section, key, &value) != npos;
}

bool TIniLines::AddValue(const std::string& section, const std::string& key, const std::string& value) {
    if (HasValue(section, key, value)) return false;
    const std::string line = key + "=" + value;
    const TSpan span = Span(section);
    if (span.Header == npos) {
        AppendSection(section, {line});
        return true;
    }
    size_t insertAt = ContentEnd(span);
    std::string lineKey, lineValue;
    for (size_t i = span.Header + 1; i < span.End; ++i)
        if (SplitKeyLine(FLines[i], lineKey, lineValue) && SameTextAscii(lineKey, key)) insertAt = i + 1;
    FLines.insert(FLines.begin() + static_cast<std::ptrdiff_t>(insertAt), line);
    return true;
}

bool TIniLines::RemoveValue(const std::string& section, const std::string& key, const std::string& value) {
    const size_t line = FindLine(section, key, &value);
    if (line == npos) return false;
    FLines.erase(FLines.begin() + static_cast<std::ptrdiff_t>(line));
    return true;
}

void TIniLines::SetValue(const std::string& section, const std::string& key, const std::string& value) {
    const size_t line = FindLine(section, key, nullptr);
    if (line == npos) {
        AddValue(section, key, value);
        return;
    }
    FLines[line] = key + "=" + value;
}

void TIniLines::RemoveKey(const std::string& section, const std::string& key) {
    const size_t line = FindLine(section, key, nullptr);
    if (line != npos) FLines.erase(FLines.begin() + static_cast<std::ptrdiff_t>(line));
}

void TIniLines::RemoveSection(const std::string& section) {
    for (TSpan span = Span(section); span.Header != npos; span = Span(section, span.Header)) {
        size_t first = span.Header;
        // The last section takes the blank lines before it along, so that a
        // section appended and removed again leaves the file as it was.
        if (span.End == FLines.size())
            while (first > 0 && Trim(FLines[first - 1]).empty()) --first;
        FLines.erase(FLines.begin() + static_cast<std::ptrdiff_t>(first),
                     FLines.begin() + static_cast<std::ptrdiff_t>(span.End));
        span.Header = first;
    }
}

void TIniLines::AppendSection(const std::string& section, const std::vector<std::string>& lines) {
    if (!FLines.empty() && !Trim(FLines.back()).empty()) FLines.push_back("");
    FLines.push_back("[" + section + "]");
    FLines.insert(FLines.end(), lines.begin(), lines.end());
}
