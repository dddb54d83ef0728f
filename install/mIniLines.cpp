// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "install/mIniLines.h"

#include "install/mProducts.h"
#include "platform/TextCodec.h"

namespace {

// Splits an ini text into a preamble and sections of lines, lets callers read and edit them, and
// joins them again. FromBytes fills the sections and an index from name to positions; lookups go
// through Find, which takes the first copy not removed, and ToBytes writes the lines back in their
// stored order. TSectionEdit works on a linked-list copy of one section's body with its own index
// of key lines, and only Finish puts that copy back. Between its constructor and Finish no section
// may be added to the same TIniLines, because it holds a pointer into the vector of sections.
constexpr size_t npos = std::string::npos;

std::string Trim(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool IsBlank(const TIniLine& line) {
    return Trim(line.Text).empty();
}

// Text after the closing bracket is ignored: "[System] ; x" has its bracket at 7, so six
// characters from 1 give System. Without a closing bracket the rest of the line is the name. The
// name is set only when the result is true.
bool HeaderName(const std::string& line, std::string& name) {
    const std::string trimmed = Trim(line);
    if (trimmed.empty() || trimmed[0] != '[') return false;
    const size_t close = trimmed.find(']');
    name = Trim(trimmed.substr(1, close == npos ? npos : close - 1));
    return true;
}

std::string NameKey(const std::string& name) {
    return LowerAscii(Trim(name));
}

// The byte-order mark is written as an ordinary first unit, so it follows the same byte order as
// the text. "A" takes 2 + 2 * 1 = 4 bytes: FF FE 41 00 in little-endian order, FE FF 00 41 in
// big-endian order.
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

// The lines of a text with the line end (CR LF, LF or CR) after each; the
// last one's is empty when the text does not end with one.
std::vector<TIniLine> SplitWithEnds(const std::string& text) {
    std::vector<TIniLine> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find_first_of("\r\n", start);
        if (end == npos) {
            lines.push_back({text.substr(start), ""});
            break;
        }
        // CR LF must count as one end, or each such line would be followed by an empty one. The
        // comparison stops at the end of the text, so a lone CR as the last character is fine and
        // has length 1.
        const size_t endLength = text.compare(end, 2, "\r\n") == 0 ? 2 : 1;
        lines.push_back({text.substr(start, end - start), text.substr(end, endLength)});
        start = end + endLength;
    }
    return lines;
}

// How many of the lines come before the blank lines at their end.
size_t ContentLength(const std::vector<TIniLine>& lines) {
    size_t length = lines.size();
    while (length > 0 && IsBlank(lines[length - 1])) --length;
    return length;
}

}  // namespace

bool SplitKeyLine(const std::string& line, std::string& key, std::string& value) {
    const size_t equals = line.find('=');
    // Only the first equals sign separates, so Group=A=B has the key Group and the value A=B. The
    // key may already be overwritten when the result is false; callers use both strings only after
    // true.
    if (equals == npos) return false;
    key = Trim(line.substr(0, equals));
    if (key.empty() || key[0] == ';' || key[0] == '[') return false;
    value = Trim(line.substr(equals + 1));
    return true;
}

TIniLines TIniLines::FromBytes(const std::string& bytes) {
    TIniLines ini;
    // A file shorter than two bytes gives a shorter mark that matches neither order and counts as
    // 8-bit. The two flags are kept for ToBytes, which has to write the same encoding again.
    const std::string mark = bytes.substr(0, 2);
    ini.FUtf16 = mark == "\xFF\xFE" || mark == "\xFE\xFF";
    ini.FBigEndian = mark == "\xFE\xFF";
    std::vector<TIniLine> lines = SplitWithEnds(ManifestFileText(bytes));
    // An empty file, or a single line without an end, leaves the default CR LF in place.
    if (!lines.empty() && !lines.front().End.empty()) ini.FLineEnd = lines.front().End;
    // In memory every line has an end; the file's last one gets none back.
    if (!lines.empty() && lines.back().End.empty()) {
        ini.FNoFinalLineEnd = true;
        // Without an end here, a line appended later would run on in the same line of the file.
        // ToBytes takes the end of whatever line is then last off again.
        lines.back().End = ini.FLineEnd;
    }
    std::vector<TIniLine>* body = &ini.FPreamble;
    std::string name;
    for (TIniLine& line : lines) {
        if (!HeaderName(line.Text, name)) {
            body->push_back(std::move(line));
            continue;
        }
        // The index entry is made before the push, when the size is still the position the new
        // section will get.
        ini.FIndex[NameKey(name)].push_back(ini.FSections.size());
        ini.FSections.push_back({std::move(line), {}});
        // The pointer is set anew after each push, since a growing vector moves its sections and
        // would leave the old one dangling.
        body = &ini.FSections.back().Body;
    }
    return ini;
}

std::string TIniLines::ToBytes() const {
    std::string text;
    size_t lastEnd = 0;
    const auto add = [&](const TIniLine& line) {
        text += line.Text + line.End;
        lastEnd = line.End.size();
    };
    for (const TIniLine& line : FPreamble) add(line);
    for (const TSection& section : FSections) {
        if (section.Removed) continue;
        add(section.Header);
        for (const TIniLine& line : section.Body) add(line);
    }
    // The length is that of the last line written, which may be an added one or the line ahead of
    // a removed section. With no line written it is 0 and nothing is cut.
    if (FNoFinalLineEnd) text.resize(text.size() - lastEnd);
    return FUtf16 ? Utf16Bytes(text, FBigEndian) : text;
}

bool TIniLines::Empty() const {
    if (!FPreamble.empty()) return false;
    for (const TSection& section : FSections)
        if (!section.Removed) return false;
    return true;
}

// Removed sections stay in the vector, which keeps the positions in the index valid. Skipping them
// here lets a section that was removed and then appended again be found.
const TIniLines::TSection* TIniLines::Find(const std::string& section) const {
    auto found = FIndex.find(NameKey(section));
    if (found == FIndex.end()) return nullptr;
    for (size_t index : found->second)
        if (!FSections[index].Removed) return &FSections[index];
    return nullptr;
}

bool TIniLines::SectionExists(const std::string& section) const {
    return Find(section) != nullptr;
}

std::vector<std::pair<std::string, std::string>> TIniLines::Pairs(const std::string& section) const {
    std::vector<std::pair<std::string, std::string>> pairs;
    const TSection* found = Find(section);
    if (!found) return pairs;
    std::string key, value;
    for (const TIniLine& line : found->Body)
        if (SplitKeyLine(line.Text, key, value)) pairs.emplace_back(key, value);
    return pairs;
}

std::vector<std::string> TIniLines::Values(const std::string& section, const std::string& key) const {
    std::vector<std::string> values;
    for (const auto& [lineKey, value] : Pairs(section))
        if (SameTextAscii(lineKey, key)) values.push_back(value);
    return values;
}

std::optional<std::string> TIniLines::FirstValue(const std::string& section, const std::string& key) const {
    const TSection* found = Find(section);
    if (!found) return std::nullopt;
    std::string lineKey, value;
    for (const TIniLine& line : found->Body)
        if (SplitKeyLine(line.Text, lineKey, value) && SameTextAscii(lineKey, key)) return value;
    return std::nullopt;
}

// The pointer holds only until another section is added, because the vector may then move its
// elements.
std::vector<TIniLine>* TIniLines::Body(const std::string& section) {
    const TSection* found = Find(section);
    return found ? &const_cast<TSection*>(found)->Body : nullptr;
}

TIniLine TIniLines::NewLine(std::string text) const {
    return {std::move(text), FLineEnd};
}

void TIniLines::AppendToSection(const std::string& section, const std::vector<std::string>& lines) {
    std::vector<TIniLine>* body = Body(section);
    if (!body) {
        AppendSection(section, lines);
        return;
    }
    std::vector<TIniLine> added;
    for (const std::string& line : lines) added.push_back(NewLine(line));
    // For a body of a=1, b=2 and one blank line the content length is 2, so the new lines go in
    // between b=2 and the blank.
    body->insert(body->begin() + static_cast<std::ptrdiff_t>(ContentLength(*body)), added.begin(), added.end());
}

// An existing section of the same name is not looked for. The new copy then stays hidden behind
// the earlier one, so callers that want to extend a section use AppendToSection.
void TIniLines::AppendSection(const std::string& section, const std::vector<std::string>& lines) {
    FIndex[NameKey(section)].push_back(FSections.size());
    FSections.push_back({NewLine("[" + section + "]"), {}});
    for (const std::string& line : lines) FSections.back().Body.push_back(NewLine(line));
}

void TIniLines::RemoveSection(const std::string& section) {
    auto found = FIndex.find(NameKey(section));
    if (found == FIndex.end()) return;
    // All copies are flagged; if only the first were, Find would bring up the next one as the live
    // section.
    for (size_t index : found->second) FSections[index].Removed = true;
}

TSectionEdit::TSectionEdit(TIniLines& ini, const std::string& section) : FIni(ini) {
    // The section has to exist before its body is fetched, so that FBody is never null.
    if (!ini.SectionExists(section)) ini.AppendSection(section, {});
    FBody = ini.Body(section);
    // A list is used because its iterators survive inserting and erasing other lines; the index
    // and FContentEnd depend on that.
    FLines.assign(FBody->begin(), FBody->end());
    FContentEnd = FLines.end();
    while (FContentEnd != FLines.begin() && IsBlank(*std::prev(FContentEnd))) --FContentEnd;
    for (auto line = FLines.begin(); line != FLines.end(); ++line) Note(line);
}

void TSectionEdit::Finish() {
    // Until this runs, reads through the TIniLines still see the old body.
    FBody->assign(FLines.begin(), FLines.end());
}

void TSectionEdit::Note(TLinePos line) {
    std::string key, value;
    if (!SplitKeyLine(line->Text, key, value)) return;
    TKeyLines& lines = FKeys[LowerAscii(key)];
    // The first line seen for a key sets both ends; later ones move only Last. This also holds for
    // a key whose lines were all removed, since its count is back at 0.
    if (lines.Count++ == 0) lines.First = line;
    lines.Last = line;
    lines.ByValue[LowerAscii(value)].push_back(line);
    ++FKeyLines;
}

size_t TSectionEdit::Count(const std::string& key) const {
    auto found = FKeys.find(NameKey(key));
    return found == FKeys.end() ? 0 : found->second.Count;
}

bool TSectionEdit::Has(const std::string& key, const std::string& value) const {
    auto found = FKeys.find(NameKey(key));
    if (found == FKeys.end()) return false;
    auto lines = found->second.ByValue.find(NameKey(value));
    // A value's entry stays in the map with an empty vector after its last line is removed or
    // changed, so finding the entry alone proves nothing.
    return lines != found->second.ByValue.end() && !lines->second.empty();
}

std::optional<std::string> TSectionEdit::FirstValue(const std::string& key) const {
    auto found = FKeys.find(NameKey(key));
    // A count of 0 means First is the list's end and must not be dereferenced.
    if (found == FKeys.end() || found->second.Count == 0) return std::nullopt;
    std::string lineKey, value;
    SplitKeyLine(found->second.First->Text, lineKey, value);
    return value;
}

void TSectionEdit::AddAfterLast(const std::string& key, const std::string& value) {
    const size_t count = Count(key);
    // When the key's last line is also the last content line, the line after it is FContentEnd, so
    // both cases insert ahead of the trailing blanks and FContentEnd stays right.
    const TLinePos at = count ? std::next(FKeys[NameKey(key)].Last) : FContentEnd;
    Note(FLines.insert(at, FIni.NewLine(key + "=" + value)));
}

void TSectionEdit::SetFirst(const std::string& key, const std::string& value) {
    const std::optional<std::string> first = FirstValue(key);
    // Going through Replace keeps the index by value in step with the text. A key without lines is
    // left alone and none is added.
    if (first) Replace(key, *first, value);
}

// The starting line itself is never tested. Going forward the step comes before the end check;
// going back the check for the beginning comes first, as a list iterator must not be moved ahead
// of it.
TSectionEdit::TLinePos TSectionEdit::NextOfKey(TLinePos from, const std::string& key, bool forward) {
    std::string lineKey, lineValue;
    for (TLinePos line = from;;) {
        if (forward ? ++line == FLines.end() : line == FLines.begin()) return FLines.end();
        if (!forward) --line;
        if (SplitKeyLine(line->Text, lineKey, lineValue) && SameTextAscii(lineKey, key)) return line;
    }
}

bool TSectionEdit::RemoveLast(const std::string& key, const std::string& value) {
    auto found = FKeys.find(NameKey(key));
    if (found == FKeys.end()) return false;
    TKeyLines& lines = found->second;
    auto holding = lines.ByValue.find(NameKey(value));
    if (holding == lines.ByValue.end() || holding->second.empty()) return false;
    const TLinePos line = holding->second.back();
    holding->second.pop_back();
    // The key's neighbouring lines take the place of a first or last one.
    if (line == lines.Last) lines.Last = NextOfKey(line, key, false);
    if (line == lines.First) lines.First = NextOfKey(line, key, true);
    FLines.erase(line);
    --lines.Count;
    --FKeyLines;
    return true;
}

bool TSectionEdit::Replace(const std::string& key, const std::string& from, const std::string& to) {
    auto found = FKeys.find(NameKey(key));
    if (found == FKeys.end()) return false;
    auto holding = found->second.ByValue.find(NameKey(from));
    if (holding == found->second.ByValue.end() || holding->second.empty()) return false;
    const TLinePos line = holding->second.front();
    holding->second.erase(holding->second.begin());
    // The text up to and including the equals sign is kept. For "File = a.u" that is the first six
    // characters, so the value b.u gives "File =b.u".
    line->Text = line->Text.substr(0, line->Text.find('=') + 1) + to;
    // This lookup may add an entry and rehash the map, so the iterator `holding` must not be used
    // after it.
    std::vector<TLinePos>& target = found->second.ByValue[NameKey(to)];
    target.insert(target.begin(), line);
    return true;
}
