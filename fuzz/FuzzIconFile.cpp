// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Icon files: the directory and every image in it.
#include "FuzzFiles.h"
#include "controls/IconFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string file = AsText(data, size);
    for (const TIconDirEntry& entry : ReadIconDirectory(file)) DecodeIconEntry(file, entry);
    return 0;
}
