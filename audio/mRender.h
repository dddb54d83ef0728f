// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "audio/OfflineOutput.h"
#include "audio/SoundSystem.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// Plays `file` through the audio engine as the player does (a stream first,
// else module music; flat equaliser, full volume), but into a 16-bit stereo
// 44,100 Hz WAV file at `target`, as fast as the machine decodes. Without
// `seconds` it writes every frame of the file, to its last; with it, it
// writes exactly that long (silence after the end: one pass, no loop). An internet
// address needs `seconds`: it is rendered as its data arrive, only the
// frames decoded, and shorter when the stream ends or stalls first. Returns
// the seconds written. A file that opens neither way raises an error naming it
// as `shownName` (the file's own name when empty) and writes nothing.
double RenderToWav(const std::string& file, const std::string& target, std::optional<double> seconds,
                   const std::string& shownName = "");

using TFrameSink = std::function<void(const std::int16_t* frames, std::size_t count)>;

// Plays `channel`, the only channel of `library`, for `frames` frames,
// handing `sink` only the frames it actually decoded: a live stream runs
// ahead of its data whenever the output pulls faster than the server sends.
// Returns early, with the frames played, when the channel ends (a file after
// its last frame) or a stream gives nothing for some seconds.
std::uint64_t PlayChannel(TSoundSystem& library, TSoundHandle channel, TOfflineOutput& offline, std::uint64_t frames,
                          const TFrameSink& sink);
