// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "audio/SoundLibrary.h"

// The program's one sound library, playing on the sound card (or SDL's
// dummy driver where there is none). Made on first use.
TSoundLibrary& SystemSoundLibrary();
