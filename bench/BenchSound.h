// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>

// Prints the CPU cost of playback: how many times faster than real time one
// core decodes and mixes a module and an MP3 with the equaliser on; and how
// long `render` takes for a five-minute MP3 against libmpg123 decoding it alone.
void BenchSound(const std::string& folder);
