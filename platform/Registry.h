#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct TRegistryValue;

// Read access to HKEY_LOCAL_MACHINE, wherever it is kept. Key paths are
// relative to it and joined with backslashes ("Software\Unreal Technology");
// empty components are left out. Key and value names match ignoring letter
// case, as the registry does. Names and string values are UTF-8.
class TRegistryReader {
public:
    virtual ~TRegistryReader() = default;

    virtual bool KeyExists(const std::string& key) const = 0;
    // The key's direct subkeys in the registry's order.
    virtual std::vector<std::string> GetKeyNames(const std::string& key) const = 0;
    // "" names the key's default value.
    virtual bool ValueExists(const std::string& key, const std::string& name) const = 0;
    // A string value, plain or expandable, up to its first NUL; empty when the
    // key or the value is missing. Any other kind of value raises the
    // registry's read error "Invalid data type for '<name>'".
    virtual std::string ReadString(const std::string& key, const std::string& name) const = 0;
};

// The registry's read error for a value that is no string.
[[noreturn]] void RaiseInvalidDataType(const std::string& name);

// HKEY_LOCAL_MACHINE of a Wine prefix, as the prefix's registry file
// system.reg holds it. Read only: the program never writes Wine's files.
//
// The file is outside input: only its first 64 MiB are read, a damaged or
// overlong line is skipped, and a file without Wine's first line holds no
// keys.
class TRegistry : public TRegistryReader {
public:
    // A registry without keys.
    TRegistry() = default;
    // Reads the registry file; a missing or unreadable file holds no keys.
    explicit TRegistry(const std::string& nativePath);

    bool KeyExists(const std::string& key) const override;
    // The registry's order is by name, compared upper-cased.
    std::vector<std::string> GetKeyNames(const std::string& key) const override;
    bool ValueExists(const std::string& key, const std::string& name) const override;
    std::string ReadString(const std::string& key, const std::string& name) const override;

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
