#pragma once

#include <string>
#include <unordered_map>
#include <vector>

// An INI file read and written the way the Windows profile-string functions
// do it, so that existing settings and language files read the same:
// section and key names match ignoring ASCII case, spaces around keys and
// values are trimmed, one pair of matching quotes around a value is removed,
// the first of duplicate keys wins, and lines that are not keys (comments,
// blank lines) are kept. The file is read once when the object is made;
// every write reaches the file at once and atomically.
class TProfileFile {
public:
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
    void Save();

    std::string FPath;
    std::vector<std::string> FLines;
    std::string FLineBreak = "\r\n";
    // Built at the first look-up after a change, so that reading every key of
    // a large file takes time in proportion to its size, not to its square.
    mutable std::unordered_map<std::string, TSectionIndex> FIndex;
    mutable bool FIndexed = false;
};
