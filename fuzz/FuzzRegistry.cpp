// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Wine's registry file: a hostile system.reg, every key walked from the
// root and every value of the games' keys read.
#include "FuzzFiles.h"
#include "platform/Exception.h"
#include "platform/Registry.h"

#include <vector>

namespace {

// Enough to walk what a small input can hold, without letting a deep tree
// make one input run for long.
constexpr size_t kMaxKeys = 10000;

void ReadValues(const TRegistry& registry, const std::string& key) {
    for (const char* name : {"", "Folder", "Version", "Path"}) {
        registry.ValueExists(key, name);
        try {
            registry.ReadString(key, name);
        } catch (const Exception&) {
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const TRegistry registry(WriteScratchFile("system.reg", data, size));
    std::vector<std::string> keys{""};
    for (size_t i = 0; i < keys.size() && keys.size() < kMaxKeys; ++i) {
        const std::string key = keys[i];
        registry.KeyExists(key);
        ReadValues(registry, key);
        for (const std::string& child : registry.GetKeyNames(key))
            keys.push_back(key.empty() ? child : key + "\\" + child);
    }
    ReadValues(registry, "Software\\Unreal Technology\\Installed Apps\\UT2004");
    return 0;
}
