// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The version numbers of a hostile program file.
#include "FuzzFiles.h"
#include "controls/FileVersionSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        TFileVersion().LoadFromFile(WriteScratchFile("Setup.exe", data, size));
    } catch (const ELastOSError&) {
    }
    return 0;
}
