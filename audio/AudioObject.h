// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "audio/AudioEngine.h"
#include "audio/PlayListClass.h"

// The audio engine with a playlist: every file played through AddAndPlay
// joins it, and PlayNext goes round it.
class TAudioObject : public TAudioEngine {
public:
    TAudioObject(TSoundLibrary& library, TWindowHandle windowHandle, TEngineTimerFactory* timers);

    // A playable file starts and joins the playlist; a playlist file only
    // adds its entries.
    void AddAndPlay(const std::string& fileName);
    // Plays the entry after the current one, the first after the last.
    void PlayNext();
    void LoadPlaylist(const std::string& fileName, bool clear);

    const TPlaylist& GetPlaylist() const { return Playlist; }
    int GetCurrentIndex() const { return CurrentIndex; }
    std::string FileFilter() const override;

private:
    TPlaylist Playlist;
    int CurrentIndex = 0;
};
