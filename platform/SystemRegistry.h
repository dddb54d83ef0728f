// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/Registry.h"

#include <string>

// Windows' own registry, read through the system's calls: the key "root"
// names stands for HKEY_LOCAL_MACHINE. Read only.
//
// "root" is a predefined key with an optional path below it:
// "HKEY_LOCAL_MACHINE", or "HKEY_CURRENT_USER\Software\Tests" for tests,
// which must not write the machine's keys. Keys are read in the 64-bit view,
// where the 32-bit programs' keys are those below Software\Wow6432Node, so a
// key path names the same key on every system; the few keys that 32-bit
// Windows has no such node for simply do not exist.
class TSystemRegistry : public TRegistryReader {
public:
    explicit TSystemRegistry(const std::string& root = "HKEY_LOCAL_MACHINE");

    bool KeyExists(const std::string& key) const override;
    // The registry's order, as Windows lists the subkeys.
    std::vector<std::string> GetKeyNames(const std::string& key) const override;
    bool ValueExists(const std::string& key, const std::string& name) const override;
    std::string ReadString(const std::string& key, const std::string& name) const override;

private:
    std::string FRoot;
};

// The key that the game search reads on Windows: HKEY_LOCAL_MACHINE, unless
// set to another (tests). An empty text sets HKEY_LOCAL_MACHINE again.
const std::string& GameRegistryRoot();
void SetGameRegistryRoot(const std::string& root);
