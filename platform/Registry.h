#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct TRegistryValue;

// HKEY_LOCAL_MACHINE of a Wine prefix, as the prefix's registry file
// system.reg holds it. Read only: the program never writes Wine's files.
//
// Key paths are relative to HKEY_LOCAL_MACHINE and joined with backslashes
// ("Software\Unreal Technology"). Key and value names match ignoring letter
// case, as the registry does. Names and string values are UTF-8.
//
// The file is outside input: only its first 64 MiB are read, a damaged or
// overlong line is skipped, and a file without Wine's first line holds no
// keys.
class TRegistry {
public:
    // A registry without keys.
    TRegistry() = default;
    // Reads the registry file; a missing or unreadable file holds no keys.
    explicit TRegistry(const std::string& nativePath);

    bool KeyExists(const std::string& key) const;
    // The key's direct subkeys in the registry's order: by name, compared
    // upper-cased.
    std::vector<std::string> GetKeyNames(const std::string& key) const;
    // "" names the key's default value.
    bool ValueExists(const std::string& key, const std::string& name) const;
    // A string value, plain or expandable, up to its first NUL; empty when the
    // key or the value is missing. Any other kind of value raises the
    // registry's read error "Invalid data type for '<name>'".
    std::string ReadString(const std::string& key, const std::string& name) const;

private:
    struct TKey {
        std::string Name;                                          // as first spelt
        std::map<std::u16string, std::unique_ptr<TKey>> Children;  // by upper-cased name
        std::vector<std::pair<size_t, size_t>> Blocks;             // value lines: [begin, end) of FText
    };

    void Index();
    TKey* AddKey(const std::vector<std::u16string>& components);
    const TKey* FindKey(const std::string& path) const;
    std::optional<TRegistryValue> FindValue(const std::string& key, const std::string& name) const;
    std::optional<TRegistryValue> ValueAt(size_t lineStart, size_t blockEnd, const std::u16string& upperName) const;

    std::string FText;
    TKey FRoot;
};
