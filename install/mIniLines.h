#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

// An ini or manifest file as lines, edited in memory and turned back into
// bytes in the file's own form: UTF-16 with its byte-order mark when it had
// one, else 8-bit; its own line ends. Unlike a profile file it keeps keys
// that repeat (ServerPackages, Group, File): every line is one value.
// Section and key names match ignoring ASCII case and the spaces around
// them; values compare the same way.
class TIniLines {
public:
    static TIniLines FromBytes(const std::string& bytes);
    std::string ToBytes() const;

    const std::vector<std::string>& Lines() const { return FLines; }
    bool SectionExists(const std::string& section) const;
    // The section's key=value lines, in order.
    std::vector<std::pair<std::string, std::string>> Pairs(const std::string& section) const;
    std::vector<std::string> Values(const std::string& section, const std::string& key) const;
    std::optional<std::string> FirstValue(const std::string& section, const std::string& key) const;
    bool HasValue(const std::string& section, const std::string& key, const std::string& value) const;

    // Adds key=value after the last line of that key in the section (at the
    // section's end when it has none; a missing section is added at the end
    // of the file). False, changing nothing, when the value is there already.
    bool AddValue(const std::string& section, const std::string& key, const std::string& value);
    // Removes the first line of that key and value; false when there is none.
    bool RemoveValue(const std::string& section, const std::string& key, const std::string& value);
    // Gives the key's first line the value, or adds the key.
    void SetValue(const std::string& section, const std::string& key, const std::string& value);
    // Removes the key's first line.
    void RemoveKey(const std::string& section, const std::string& key);
    // Removes the section's header and lines (every copy of it).
    void RemoveSection(const std::string& section);
    // Adds a section with these lines at the end of the file.
    void AppendSection(const std::string& section, const std::vector<std::string>& lines);

private:
    struct TSpan {
        size_t Header;  // npos: no such section
        size_t End;     // one past its last line
    };
    TSpan Span(const std::string& section, size_t from = 0) const;
    size_t FindLine(const std::string& section, const std::string& key, const std::string* value) const;
    size_t ContentEnd(const TSpan& span) const;

    std::vector<std::string> FLines;
    bool FBareLineFeeds = false;  // else CR LF
    bool FUtf16 = false;
    bool FBigEndian = false;
};

// The text before the first "=" and after it, both trimmed; false for a
// line that is no key (a section header, a comment, no "=").
bool SplitKeyLine(const std::string& line, std::string& key, std::string& value);
