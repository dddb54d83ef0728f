// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "audio/SoundLibrary.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

// One band of the parametric equaliser: a peaking biquad filter on both
// sides of a stereo signal. Its parameters are set on the user-interface
// thread and taken over by the audio thread at the start of its next block,
// without a lock. A band at 0 dB is skipped, so a flat equaliser leaves the
// samples exactly as they were.
class TEqualizerBand {
public:
    TEqualizerBand();

    // User-interface thread.
    void SetParameters(const TEqualizerParameters& parameters);
    TEqualizerParameters Parameters() const;

    // Audio thread: filters `frames` interleaved stereo frames in place.
    void Process(float* samples, std::size_t frames);

private:
    void TakeParameters();

    std::atomic<float> FCentre{1000.0f};
    std::atomic<float> FBandwidth{12.0f};
    std::atomic<float> FGain{0.0f};
    std::atomic<std::uint32_t> FVersion{1};

    // Audio thread only.
    std::uint32_t FTakenVersion = 0;
    bool FActive = false;
    double FB0 = 1, FB1 = 0, FB2 = 0, FA1 = 0, FA2 = 0;
    double FState[2][2] = {{0, 0}, {0, 0}};  // transposed direct form II, per side
};
