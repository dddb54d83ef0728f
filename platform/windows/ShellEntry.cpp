// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/ShellEntry.h"

#include "platform/Exception.h"

// The desktop program that the entry would start is not built for Windows
// yet, so no entry is written there; there is then none to remove either.

std::vector<std::string> RegisterShellEntry(const std::string& menuText, const std::string&) {
    if (menuText.empty()) return {};
    throw Exception("The file manager's entry is not available on Windows.");
}

std::vector<std::string> RemoveShellEntry(const std::string&) {
    return {};
}
