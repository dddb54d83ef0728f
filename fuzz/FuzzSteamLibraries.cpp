// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Steam's libraryfolders.vdf, hostile, in a Steam folder of its own.
#include "FuzzFiles.h"
#include "platform/SteamLibraries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WriteScratchFile("Steam/steamapps/libraryfolders.vdf", data, size);
    SteamLibraryFolders(ScratchFolder() + "Steam");
    return 0;
}
