// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

// An INI file read and written the way the Windows profile-string functions
// do it, so that existing settings and language files read the same:
// section and key names match ignoring ASCII case, spaces around keys and
// values are trimmed, one pair of matching quotes around a value is removed,
// the first of duplicate keys wins, and lines that are not keys (comments,
// blank lines) are kept.
//
// The file is read once when the object is made, by the same non-blocking
// reader as other outside files: anything but a regular file (a FIFO, a
// device) and a file above 4 MiB read as empty. Writes change the text in
// memory; Save writes it whole and atomically, and where the path is a
// symbolic link (settings kept in a folder of dotfiles) it replaces the
// link's target, so the link stays. A file that existed but could not be
// read is never replaced by what little was written into the empty text.
class TProfileFile {
public:
    // Far above any settings, language or playlist file; a larger one is
    // damaged or hostile, and its lines would cost many times its size.
    static constexpr size_t kMaxFileSize = 4u << 20;

    // `path` is native.
    explicit TProfileFile(std::string path);

    const std::string& Path() const { return FPath; }
    // The profile in `text`, as the file at `path` would give it if it held
    // that text: for a file whose bytes its reader decodes first.
    TProfileFile(std::string path, const std::string& text);
    std::string ReadString(const std::string& section, const std::string& key,
                           const std::string& defaultValue = "") const;
    bool SectionExists(const std::string& section) const;
    // The count of a counted list: the count key read as a lenient integer
    // (0 when missing or malformed), its items being `itemPrefix` + n. A count
    // above 10,000 is taken as no larger than the number of items present, so
    // that a damaged or hostile file cannot keep a reader busy for ever;
    // smaller counts stand as written, a missing item reading as empty.
    int ReadListCount(const std::string& section, const std::string& countKey, const std::string& itemPrefix) const;
    // Replaces the key's value in place, or adds the key at the end of its
    // section, or adds the section at the end of the file.
    void WriteString(const std::string& section, const std::string& key, const std::string& value);
    // Removes the section with all its lines.
    void EraseSection(const std::string& section);
    // Writes the text to the file, raising an error that names the file when
    // that is refused.
    void Save();

private:
    struct TLocation {
        size_t SectionLine;  // npos: no such section
        size_t SectionEnd;   // one past the section's last line
        size_t KeyLine;      // npos: no such key
    };
    // A section's first header line, the line that ends it, and the first line
    // of each of its keys by lower-case name.
    struct TSectionIndex {
        size_t Line;
        size_t End;
        std::unordered_map<std::string, size_t> Keys;
    };
    TLocation Find(const std::string& section, const std::string& key) const;
    // The distinct numbers n for which the key `prefix` + n (decimal, without
    // leading zeros) is in the section.
    int NumberedKeyCount(const std::string& section, const std::string& prefix) const;
    const TSectionIndex* IndexOf(const std::string& section) const;

    std::string FPath;
    // Why an existing file was not read; empty when it was, or is missing.
    std::string FUnread;
    std::vector<std::string> FLines;
    std::string FLineBreak = "\r\n";
    // Built at the first look-up after a change, so that reading every key of
    // a large file takes time in proportion to its size, not to its square.
    mutable std::unordered_map<std::string, TSectionIndex> FIndex;
    mutable bool FIndexed = false;
};
