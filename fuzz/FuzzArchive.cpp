// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The archive reader on a hostile archive: the trailer, the directory, the
// manifest, every entry extracted to memory, the text lines of the manifest
// files, and the installer logo as the information window decodes it.
#include "FuzzFiles.h"
#include "controls/BitmapFile.h"
#include "platform/Exception.h"
#include "platform/Streams.h"
#include "umod/ut_umods.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = WriteScratchFile("Fuzz.umod", data, size);
    TUMOD archive;
    try {
        archive.Open(path);
    } catch (const Exception&) {
        return 0;
    }
    for (int i = 0; i < archive.GetFileCount(); ++i) {
        TMemoryStream entry;
        try {
            archive.ExtractToStream(i, entry);
        } catch (const Exception&) {
        }
    }
    archive.GetTextLines("System\\Manifest.ini");
    archive.GetTextLines("System\\Manifest.int");
    try {
        const std::string logo = archive.GetLogo();
        std::string bytes;
        if (!logo.empty() && TryReadFileBytes(logo, bytes)) DecodeBitmap(bytes);
    } catch (const Exception&) {
    }
    return 0;
}
