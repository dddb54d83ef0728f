// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Playlists: the same hostile bytes read as a PLS and as an M3U file, into
// one list, and every entry's title and extension taken.
#include "FuzzFiles.h"
#include "audio/PlayListClass.h"
#include "platform/Exception.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TPlaylist playlist;
    try {
        playlist.LoadPls(WriteScratchFile("Music/List.pls", data, size), true);
        playlist.LoadM3u(WriteScratchFile("Music/List.m3u", data, size), false);
    } catch (const Exception&) {
    }
    for (const std::string& file : playlist.GetFiles()) {
        TitleOfFile(file);
        ExtensionOf(file);
    }
    return 0;
}
