// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "audio/SystemSoundLibrary.h"

#include "audio/SdlOutput.h"
#include "audio/SoundSystem.h"

TSoundLibrary& SystemSoundLibrary() {
    static TSoundSystem library(std::make_unique<TSdlOutput>());
    return library;
}
