// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/ProgramFolder.h"

namespace {

std::string& ProgramFolderOverride() {
    static std::string folder;
    return folder;
}

}  // namespace

std::string ProgramFolder() {
    if (!ProgramFolderOverride().empty()) return ProgramFolderOverride();
    const std::string folder = ExecutableFolder();
    return folder.empty() ? std::string("./") : folder;
}

void SetProgramFolder(const std::string& folder) {
    ProgramFolderOverride() = folder.empty() || folder.back() == '/' ? folder : folder + "/";
}
