// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Settings files: a hostile file read key by key, a counted list walked,
// and the file changed and written back.
#include "FuzzFiles.h"
#include "platform/Exception.h"
#include "platform/ProfileFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = WriteScratchFile("Tarnwick.ini", data, size);
    try {
        TProfileFile file(path);
        file.ReadString("Settings", "Language", "English");
        file.ReadString("", "");
        file.SectionExists("Games");
        const int games = file.ReadListCount("Games", "NumGames", "Game");
        for (int i = 0; i < games; ++i) file.ReadString("Games", "Game" + std::to_string(i));
        file.WriteString("Settings", "bLogFile", "True");
        file.WriteString("New Section", "Key", "Value");
        file.EraseSection("Games");
        file.Save();
        TProfileFile(path).ReadString("Settings", "bLogFile");
    } catch (const Exception&) {
    }
    return 0;
}
