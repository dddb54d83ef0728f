// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "audio/AudioEngine.h"

#include <string>

// What `tarnwick-cli tags` prints of an internet stream.
struct TStreamReport {
    TStreamTags Tags;
    std::string DisplayTitle;  // the engine's title of the address
};

// Plays `address` through the audio engine on a silent output for `seconds`
// of its audio, as the data arrive, then reads the tags of the channel as
// the player would. An address that does not open raises an error.
TStreamReport ReadStreamReport(const std::string& address, double seconds);
