#pragma once

#include <string>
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
    std::string ReadString(const std::string& section, const std::string& key,
                           const std::string& defaultValue = "") const;
    bool SectionExists(const std::string& section) const;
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
    TLocation Find(const std::string& section, const std::string& key) const;
    void Save() const;

    std::string FPath;
    std::vector<std::string> FLines;
    std::string FLineBreak = "\r\n";
};
