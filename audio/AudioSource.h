// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>

// A decoder that yields 16-bit stereo frames at 44,100 Hz: a file, a module,
// or a network stream. The mixer pulls from it; the source converts its own
// rate and channel count.
class TAudioSource {
public:
    virtual ~TAudioSource() = default;

    // Writes up to `frames` interleaved left/right frames to `out` and returns
    // how many it wrote. Fewer than asked means the end, or, for a live
    // source, that no data has arrived yet (then Ended() stays false). Must
    // not block for long: it may run on the audio thread.
    virtual std::size_t Read(std::int16_t* out, std::size_t frames) = 0;
    virtual bool Ended() const = 0;

    // Length in frames; 0 when unknown (a live stream).
    virtual std::uint64_t LengthFrames() const = 0;

    // Tag data of a kind (see SoundLibrary.h); null when there is none. Called
    // on the user-interface thread while Read runs elsewhere; the text stays
    // valid until the next call of the same kind or the source's end.
    virtual const char* Tags(int kind) { (void)kind; return nullptr; }
};
