// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/TempFolder.h"

#include "platform/TempFolderName.h"

std::string TempFolder() {
    return GetTempDir() + kTempFolderName;
}

void CreateTempFolder() {
    EnsurePrivateFolder(TempFolder());
}
