// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/SystemRegistry.h"

#include "platform/Exception.h"
#include "platform/windows/Win32.h"

#include <cstring>
#include <utility>
#include <vector>

namespace {

const std::string kMachine = "HKEY_LOCAL_MACHINE";

struct TPredefinedKey {
    const char* Name;
    HKEY Key;
};

const TPredefinedKey kPredefinedKeys[] = {
    {"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},
    {"HKEY_CURRENT_USER", HKEY_CURRENT_USER},
};

// The predefined key and the path below it that a root text names.
std::pair<HKEY, std::string> SplitRoot(const std::string& root) {
    const std::string name = root.substr(0, root.find('\\'));
    const std::string below = name.size() < root.size() ? root.substr(name.size() + 1) : "";
    for (const TPredefinedKey& predefined : kPredefinedKeys)
        if (name == predefined.Name) return {predefined.Key, below};
    throw Exception("Unknown registry root \"" + root + "\"");
}

// A key path with its empty components left out.
std::string CleanPath(const std::string& path) {
    std::string clean;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('\\', start);
        if (end == std::string::npos) end = path.size();
        if (end > start) clean += (clean.empty() ? "" : "\\") + path.substr(start, end - start);
        start = end + 1;
    }
    return clean;
}

// An open key, closed with its owner.
class TOpenKey {
public:
    TOpenKey(const std::string& root, const std::string& key) {
        const auto [predefined, below] = SplitRoot(root);
        const std::string path = CleanPath(below + "\\" + key);
        if (::RegOpenKeyExW(predefined, Wide(path).c_str(), 0, KEY_READ | KEY_WOW64_64KEY, &FKey) != ERROR_SUCCESS)
            FKey = nullptr;
    }
    ~TOpenKey() {
        if (FKey) ::RegCloseKey(FKey);
    }
    TOpenKey(const TOpenKey&) = delete;
    TOpenKey& operator=(const TOpenKey&) = delete;

    explicit operator bool() const { return FKey != nullptr; }
    HKEY Handle() const { return FKey; }

private:
    HKEY FKey = nullptr;
};

// The value's type and data; false when there is no such value. The data
// may change between the calls, so a value that grew is asked for again.
bool QueryValue(HKEY key, const std::wstring& name, DWORD& type, std::vector<BYTE>& data) {
    DWORD size = 0;
    LONG result = ::RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size);
    while (result == ERROR_SUCCESS || result == ERROR_MORE_DATA) {
        data.resize(size + sizeof(wchar_t));
        DWORD got = size;
        result = ::RegQueryValueExW(key, name.c_str(), nullptr, &type, data.data(), &got);
        if (result == ERROR_SUCCESS) {
            data.resize(got);
            return true;
        }
        if (result != ERROR_MORE_DATA) break;
        size = got;
    }
    return false;
}

std::string& GameRegistryRootSetting() {
    static std::string root = kMachine;
    return root;
}

}  // namespace

TSystemRegistry::TSystemRegistry(const std::string& root) : FRoot(root) {
    SplitRoot(FRoot);  // an unknown root fails here, not at the first query
}

bool TSystemRegistry::KeyExists(const std::string& key) const {
    return static_cast<bool>(TOpenKey(FRoot, key));
}

std::vector<std::string> TSystemRegistry::GetKeyNames(const std::string& key) const {
    std::vector<std::string> names;
    const TOpenKey open(FRoot, key);
    if (!open) return names;
    wchar_t name[256];  // the longest key name is 255 characters
    for (DWORD index = 0;; ++index) {
        DWORD length = 256;
        const LONG result = ::RegEnumKeyExW(open.Handle(), index, name, &length, nullptr, nullptr, nullptr, nullptr);
        if (result != ERROR_SUCCESS) break;
        names.push_back(Narrow(std::wstring(name, length)));
    }
    return names;
}

bool TSystemRegistry::ValueExists(const std::string& key, const std::string& name) const {
    const TOpenKey open(FRoot, key);
    return open && ::RegQueryValueExW(open.Handle(), Wide(name).c_str(), nullptr, nullptr, nullptr, nullptr) ==
                       ERROR_SUCCESS;
}

std::string TSystemRegistry::ReadString(const std::string& key, const std::string& name) const {
    const TOpenKey open(FRoot, key);
    DWORD type = 0;
    std::vector<BYTE> data;
    if (!open || !QueryValue(open.Handle(), Wide(name), type, data)) return {};
    if (type != REG_SZ && type != REG_EXPAND_SZ) RaiseInvalidDataType(name);
    std::wstring text(data.size() / sizeof(wchar_t), L'\0');
    if (!text.empty()) std::memcpy(text.data(), data.data(), text.size() * sizeof(wchar_t));
    return Narrow(text.substr(0, text.find(L'\0')));
}

const std::string& GameRegistryRoot() {
    return GameRegistryRootSetting();
}

void SetGameRegistryRoot(const std::string& root) {
    GameRegistryRootSetting() = root.empty() ? kMachine : root;
}
