// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

// Decoded 16-bit stereo frames passed from one producing thread to one
// consuming thread without a lock, so the audio thread that reads never
// waits for the decoder.
class TFrameRing {
public:
    explicit TFrameRing(std::size_t frames);

    // Each copies as many frames as fit or are there, and returns that count.
    std::size_t Write(const std::int16_t* frames, std::size_t count);
    std::size_t Read(std::int16_t* out, std::size_t count);

    std::size_t Available() const;
    std::size_t Free() const;

private:
    std::vector<std::int16_t> FSamples;
    std::size_t FCapacity;
    // Running frame counts; their difference is the fill.
    std::atomic<std::uint64_t> FWritten{0};
    std::atomic<std::uint64_t> FRead{0};
};
