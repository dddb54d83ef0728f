// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

// Reads up to `size` bytes, waiting for them; 0 when there are no more.
using TByteReader = std::function<std::size_t(std::uint8_t* out, std::size_t size)>;
// Takes interleaved 16-bit stereo frames at 44,100 Hz; false stops decoding.
using TFrameWriter = std::function<bool(const std::int16_t* frames, std::size_t count)>;

// Decodes MP3 or Ogg Vorbis (told apart by the first bytes) from bytes that
// arrive in order and cannot be sought, as from a network connection, until
// the bytes end, the data break or the writer refuses. Calls `ready` once,
// when the format is known and frames follow. Returns false when that never
// happened: the bytes were no audio of either kind.
bool DecodeStream(const TByteReader& read, const TFrameWriter& write, const std::function<void()>& ready);
