// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/ProfileFile.h"

#include "platform/AtomicFile.h"
#include "platform/Conversions.h"
#include "platform/Exception.h"
#include "platform/LinkTarget.h"
#include "platform/Streams.h"
#include "platform/TextCodec.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

constexpr size_t npos = std::string::npos;
constexpr int kPlainListCount = 10000;

std::string Trim(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == npos) return {};
    const size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// The name of a "[section]" line, or nothing for any other line.
bool SectionName(const std::string& line, std::string& name) {
    const std::string trimmed = Trim(line);
    if (trimmed.empty() || trimmed[0] != '[') return false;
    // Text after the bracket is ignored, and without a bracket the rest of the line is the name:
    // "[ Setup ] x" and "[Setup" both give "Setup".
    const size_t close = trimmed.find(']');
    name = Trim(trimmed.substr(1, close == npos ? npos : close - 1));
    return true;
}

// The first equals sign divides the line, so "a=b=c" has the key "a". `key` is overwritten even
// when the result is false, so it may be used only after true.
bool KeyOf(const std::string& line, std::string& key) {
    const size_t equals = line.find('=');
    if (equals == npos) return false;
    key = Trim(line.substr(0, equals));
    return !key.empty() && key[0] != ';';
}

// Only for lines that KeyOf accepts; without an equals sign the whole line would come back.
std::string ValueOf(const std::string& line) {
    std::string value = Trim(line.substr(line.find('=') + 1));
    // The length test keeps a lone quote, which is its own first and last character. Spaces inside
    // the quotes survive, as trimming is done before.
    if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
        value = value.substr(1, value.size() - 2);
    return value;
}

// Whether a key is the prefix (in any ASCII case) and a number as the
// numbered keys are written: decimal, without leading zeros.
bool IsNumberedKey(const std::string& key, const std::string& prefix) {
    // A key no longer than the prefix is turned away first, so the number below has at least one
    // character.
    if (key.size() <= prefix.size() || !SameTextAscii(key.substr(0, prefix.size()), prefix)) return false;
    const std::string number = key.substr(prefix.size());
    // With the prefix "File", "File0" and "File12" count but "File012" does not; otherwise "File1"
    // and "File01" would pass for two items.
    return number.find_first_not_of("0123456789") == npos && (number == "0" || number[0] != '0');
}

// A file keeps the line ends it has; a new one gets CR LF.
std::string LineBreakOf(const std::string& text) {
    // One CR LF anywhere decides for the whole text, so a file with mixed line ends is saved with
    // CR LF throughout.
    return text.find("\r\n") == npos && text.find('\n') != npos ? "\n" : "\r\n";
}

}  // namespace

TProfileFile::TProfileFile(std::string path) : FPath(std::move(path)) {
    std::string text;
    // One byte more than the limit is asked for, so that a file of exactly 4 MiB can be told from
    // a larger one.
    if (!TryReadFileHead(FPath, kMaxFileSize + 1, text)) {
        // A missing file reads as empty; the reader refuses all but regular files.
        if (errno != ENOENT) FUnread = errno == EINVAL ? "Not a regular file" : std::strerror(errno);
        return;
    }
    if (text.size() > kMaxFileSize) {
        FUnread = "The file is larger than 4 MiB";
        return;
    }
    FLineBreak = LineBreakOf(text);
    FLines = SplitTextLines(text);
}

// FUnread stays empty here, so Save does not hold back from replacing the file at `path`.
TProfileFile::TProfileFile(std::string path, const std::string& text)
    : FPath(std::move(path)), FLines(SplitTextLines(text)), FLineBreak(LineBreakOf(text)) {}

// The pointer leads into FIndex and is good only until the next rebuild, so callers must be done
// with it before the lines change. Even this const look-up may write the index.
const TProfileFile::TSectionIndex* TProfileFile::IndexOf(const std::string& section) const {
    if (!FIndexed) {
        FIndex.clear();
        TSectionIndex* current = nullptr;
        std::string name;
        for (size_t i = 0; i < FLines.size(); ++i) {
            if (SectionName(FLines[i], name)) {
                // A new header ends the section before it, also when it is a repeated one. The
                // last section keeps the End it was given at the start, the number of lines.
                if (current) current->End = i;
                // A repeated section header is ignored, with its keys.
                const auto [slot, added] = FIndex.try_emplace(LowerAscii(name), TSectionIndex{i, FLines.size(), {}});
                current = added ? &slot->second : nullptr;
            } else if (current && KeyOf(FLines[i], name)) {
                // try_emplace leaves an existing entry alone, which makes the first of duplicate
                // keys win.
                current->Keys.try_emplace(LowerAscii(name), i);
            }
        }
        FIndexed = true;
    }
    const auto found = FIndex.find(LowerAscii(section));
    return found == FIndex.end() ? nullptr : &found->second;
}

// Gives line numbers that hold until FLines next changes. An empty key is never in the index, so
// callers that want only the section pass "".
TProfileFile::TLocation TProfileFile::Find(const std::string& section, const std::string& key) const {
    const TSectionIndex* index = IndexOf(section);
    if (!index) return {npos, FLines.size(), npos};
    const auto found = index->Keys.find(LowerAscii(key));
    return {index->Line, index->End, found == index->Keys.end() ? npos : found->second};
}

std::string TProfileFile::ReadString(const std::string& section, const std::string& key,
                                     const std::string& defaultValue) const {
    const TLocation location = Find(section, key);
    // The default stands in for an absent key only; "Key=" reads as an empty string.
    return location.KeyLine == npos ? defaultValue : ValueOf(FLines[location.KeyLine]);
}

bool TProfileFile::SectionExists(const std::string& section) const {
    return Find(section, "").SectionLine != npos;
}

int TProfileFile::ReadListCount(const std::string& section, const std::string& countKey,
                                const std::string& itemPrefix) const {
    const int count = StrToIntDef(ReadString(section, countKey), 0);
    // With three items present, a count of 50 stays 50 and one of 2000000 becomes 3. A negative
    // count is returned as it is.
    return count <= kPlainListCount ? count : std::min(count, NumberedKeyCount(section, itemPrefix));
}

int TProfileFile::NumberedKeyCount(const std::string& section, const std::string& prefix) const {
    const TSectionIndex* index = IndexOf(section);
    if (!index) return 0;
    return static_cast<int>(std::count_if(index->Keys.begin(), index->Keys.end(),
                                          [&](const auto& key) { return IsNumberedKey(key.first, prefix); }));
}

void TProfileFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
    const TLocation location = Find(section, key);
    const std::string line = key + "=" + value;
    if (location.KeyLine != npos) {
        // The whole line is replaced, so the key takes the caller's spelling and old quotes are
        // gone.
        FLines[location.KeyLine] = line;
    } else if (location.SectionLine != npos) {
        // Steps back over blank lines at the section's end, so the gap before the next header
        // stays below the new key. With the header at 0, a key at 1, a blank at 2 and the end at
        // 3, the line goes in at 2.
        size_t insertAt = location.SectionEnd;
        while (insertAt > location.SectionLine + 1 && Trim(FLines[insertAt - 1]).empty()) --insertAt;
        FLines.insert(FLines.begin() + static_cast<std::ptrdiff_t>(insertAt), line);
    } else {
        if (!FLines.empty() && !Trim(FLines.back()).empty()) FLines.push_back("");
        FLines.push_back("[" + section + "]");
        FLines.push_back(line);
    }
    // An insertion moves the lines after it, so every stored line number may be wrong now.
    FIndexed = false;
}

void TProfileFile::EraseSection(const std::string& section) {
    const TLocation location = Find(section, "");
    if (location.SectionLine == npos) return;
    // The end is exclusive: the next section's header stays, while comments and blank lines before
    // it go.
    FLines.erase(FLines.begin() + static_cast<std::ptrdiff_t>(location.SectionLine),
                 FLines.begin() + static_cast<std::ptrdiff_t>(location.SectionEnd));
    FIndexed = false;
}

void TProfileFile::Save() {
    if (!FUnread.empty())
        throw Exception("Cannot create file \"" + FPath + "\". " + FUnread + "; it was left as it is.");
    std::string text;
    // The last line gets a break too, even if the file had none there.
    for (const std::string& line : FLines) text += line + FLineBreak;
    WriteFileAtomically(LinkTargetOf(FPath), text);
}
