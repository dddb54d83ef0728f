// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/WinePrefix.h"

#include "platform/SystemRegistry.h"

// Windows has no prefixes: the one "prefix" is the system itself.

std::string DefaultWinePrefix() {
    return {};
}

std::string GamePrefix(const std::string&) {
    return {};
}

std::vector<std::string> WinePrefixes() {
    return {""};
}

std::unique_ptr<TRegistryReader> PrefixRegistry(const std::string&) {
    return std::make_unique<TSystemRegistry>(GameRegistryRoot());
}

std::vector<std::pair<std::string, std::string>> PrefixEnvironment(const std::string&) {
    return {};
}

std::string ResolveGamePath(const std::string& path, const std::string&) {
    return path;
}
