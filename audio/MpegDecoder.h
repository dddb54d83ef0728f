// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <memory>
#include <mpg123.h>

using TMpegDecoder = std::unique_ptr<mpg123_handle, decltype(&mpg123_delete)>;

// libmpg123 set up as the player decodes with it: quiet, gapless where the
// encoder recorded its delay and padding, and 16-bit stereo output at the
// audio's own rate (mono doubled), which the resampler then converts. Null
// when the library cannot make a decoder.
TMpegDecoder NewMpegDecoder();
