// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "audio/AudioObject.h"

// Adds a playlist to the engine and keeps an index into it. AddAndPlay and PlayNext both start
// files through the engine's Play.
TAudioObject::TAudioObject(TSoundLibrary& library, TWindowHandle windowHandle, TEngineTimerFactory* timers)
    : TAudioEngine(library, windowHandle, timers) {}

void TAudioObject::AddAndPlay(const std::string& fileName) {
    if (!IsSupportedFile(fileName)) {
        LoadPlaylist(fileName, false);
        return;
    }
    Play(fileName);
    // Taken before Add, so with three entries in the list the index becomes 3.
    CurrentIndex = Playlist.Count();
    Playlist.Add(fileName, GetTitle(fileName));
}

void TAudioObject::PlayNext() {
    if (Playlist.Count() == 0) return;
    // With three entries and the index at 2, the step gives 3 and wraps to 0.
    if (++CurrentIndex >= Playlist.Count()) CurrentIndex = 0;
    Play(Playlist.GetFile(CurrentIndex));
}

void TAudioObject::LoadPlaylist(const std::string& fileName, bool clear) {
    LoadPlaylistFile(Playlist, fileName, clear);
}

std::string TAudioObject::FileFilter() const {
    return TAudioEngine::FileFilter() + "|Playlist (pls/m3u)|*.pls;*.m3u";
}
