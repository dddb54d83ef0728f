// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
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
// keys. A key deeper than the registry's 512 levels is damaged too. The keys
// and key lines taken are bounded by the file's size (one for every 16 bytes,
// far more than real files have), so that the index takes at most a few
// times the file's size however the keys are shaped; key lines past the
// bound are left out.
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
    // The value lines of one key line: [Begin, End) of FText.
    struct TBlock {
        uint32_t Key;
        uint32_t Begin;
        uint32_t End;
    };

    void Index();
    uint32_t AddKeyPath(std::u16string_view path, size_t& budget);
    uint32_t AddChild(uint32_t parent, std::u16string_view name, uint32_t hash);
    void Grow();
    uint32_t Child(uint32_t parent, std::u16string_view name, uint32_t hash) const;
    std::u16string_view NameOf(uint32_t key) const;
    uint32_t FindKey(const std::string& path) const;
    std::optional<TRegistryValue> FindValue(const std::string& key, const std::string& name) const;
    std::optional<TRegistryValue> ValueAt(size_t lineStart, size_t blockEnd, const std::u16string& upperName) const;

    std::string FText;
    // The keys, numbered as the file first names them; 0 is the root. Each
    // has its parent, a hash of the parent and its upper-cased name, and its
    // name as first spelt, which ends where the next key's begins in FNames.
    std::vector<uint32_t> FParents{0};
    std::vector<uint32_t> FHashes{0};
    std::vector<uint32_t> FNameStarts{0};
    std::u16string FNames;
    // Open addressing by hash, a power of two in size and at most half full:
    // a key's number + 1, 0 for a free slot.
    std::vector<uint32_t> FSlots = std::vector<uint32_t>(16);
    std::vector<TBlock> FBlocks;  // by key, each key's in file order
};
