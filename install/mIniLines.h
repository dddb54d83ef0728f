// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <list>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// One line of an ini file and the line end that follows it in the file.
struct TIniLine {
    std::string Text;
    std::string End;  // "\r\n", "\n" or "\r"
};

// An ini or manifest file as lines, edited in memory and turned back into
// the same bytes wherever it was not changed: UTF-16 with its byte-order mark
// when it had one, else 8-bit; every line keeps its own line end, new lines
// take the file's first one, and a file whose last line had no line end
// still has none. Unlike a profile file it keeps keys that repeat
// (ServerPackages, Group, File): every line is one value.
//
// Section and key names match ignoring ASCII case and the spaces around
// them; values compare the same way. The first copy of a section is the one
// read and changed. A section is found in constant time, so that reading and
// changing many sections grows linearly with the file.
class TIniLines {
public:
    static TIniLines FromBytes(const std::string& bytes);
    std::string ToBytes() const;
    bool Empty() const;

    bool SectionExists(const std::string& section) const;
    // The section's key=value lines, in order.
    std::vector<std::pair<std::string, std::string>> Pairs(const std::string& section) const;
    std::vector<std::string> Values(const std::string& section, const std::string& key) const;
    std::optional<std::string> FirstValue(const std::string& section, const std::string& key) const;

    // The lines after the section's header up to the next one; null when
    // there is no such section.
    std::vector<TIniLine>* Body(const std::string& section);
    // A line that ends as the file's lines do.
    TIniLine NewLine(std::string text) const;
    // Adds lines at the end of the section's content, ahead of the blank
    // lines that part it from the next section; a missing section is added.
    void AppendToSection(const std::string& section, const std::vector<std::string>& lines);
    // Adds a section with these lines at the end of the file.
    void AppendSection(const std::string& section, const std::vector<std::string>& lines);
    // Removes the section's header and lines (every copy of it).
    void RemoveSection(const std::string& section);

private:
    struct TSection {
        TIniLine Header;
        std::vector<TIniLine> Body;
        bool Removed = false;
    };
    const TSection* Find(const std::string& section) const;

    std::vector<TIniLine> FPreamble;  // the lines ahead of the first header
    std::vector<TSection> FSections;
    std::unordered_map<std::string, std::vector<size_t>> FIndex;  // lower-case name -> copies
    std::string FLineEnd = "\r\n";
    bool FNoFinalLineEnd = false;
    bool FUtf16 = false;
    bool FBigEndian = false;
};

// The key lines of one section, read and changed many times at constant
// cost each and written back once by Finish: the edits of a whole manifest
// then cost one pass over the file.
class TSectionEdit {
public:
    // Adds the section at the end of the file when it is missing.
    TSectionEdit(TIniLines& ini, const std::string& section);
    void Finish();

    size_t Count(const std::string& key) const;
    bool Has(const std::string& key, const std::string& value) const;
    std::optional<std::string> FirstValue(const std::string& key) const;
    // Whether any key line is left.
    bool HasKeys() const { return FKeyLines > 0; }
    // Adds key=value after the key's last line, or at the end of the
    // section's content when it has none.
    void AddAfterLast(const std::string& key, const std::string& value);
    // Gives the key's first line this value, its key spelled as it was.
    void SetFirst(const std::string& key, const std::string& value);
    // Removes the last line of the key holding the value; false when none does.
    bool RemoveLast(const std::string& key, const std::string& value);
    // Gives the first line of the key that holds `from` the value `to`;
    // false when none holds it.
    bool Replace(const std::string& key, const std::string& from, const std::string& to);

private:
    using TLinePos = std::list<TIniLine>::iterator;
    struct TKeyLines {
        size_t Count = 0;
        TLinePos First;
        TLinePos Last;
        std::unordered_map<std::string, std::vector<TLinePos>> ByValue;  // in file order
    };
    void Note(TLinePos line);
    // The key's next line after `from`, or the one before it; end() when none.
    TLinePos NextOfKey(TLinePos from, const std::string& key, bool forward);

    TIniLines& FIni;
    std::vector<TIniLine>* FBody;
    std::list<TIniLine> FLines;
    TLinePos FContentEnd;  // the first of the trailing blank lines
    std::unordered_map<std::string, TKeyLines> FKeys;  // by lower-case key
    size_t FKeyLines = 0;
};

// The text before the first "=" and after it, both trimmed; false for a
// line that is no key (a section header, a comment, no "=").
bool SplitKeyLine(const std::string& line, std::string& key, std::string& value);
