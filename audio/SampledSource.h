// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "audio/AudioSource.h"
#include "audio/Resampler.h"

#include <memory>
#include <vector>

// A file decoded to 16-bit stereo frames at its own sample rate, and brought
// to 44,100 Hz: a file at 44,100 Hz passes through unchanged, any other rate
// goes through the resampler. The frames given are exactly the file's length
// at 44,100 Hz, so a file plays to its last frame.
class TSampledSource : public TAudioSource {
public:
    std::size_t Read(std::int16_t* out, std::size_t frames) final;
    bool Ended() const final { return FEnded; }
    std::uint64_t LengthFrames() const final { return FLengthFrames; }

protected:
    // The decoder's rate and its length in frames at that rate (0 when
    // unknown). False when the rate cannot be converted.
    bool SetFormat(long rate, std::uint64_t frames);
    // Writes up to `frames` stereo frames at the file's own rate; fewer only
    // at the end.
    virtual std::size_t Decode(std::int16_t* out, std::size_t frames) = 0;

private:
    std::size_t ReadResampled(std::int16_t* out, std::size_t frames);
    bool ConvertBlock();
    void EndAtLength();

    std::unique_ptr<TResampler> FResampler;  // null at 44,100 Hz
    long FRate = 0;
    std::uint64_t FLengthFrames = 0;
    bool FEnded = false;

    bool FInputEnded = false;
    std::uint64_t FInputFrames = 0;   // decoded so far, at the file's rate
    std::uint64_t FOutputFrames = 0;  // converted so far, at 44,100 Hz
    std::vector<std::int16_t> FBlock;
    std::vector<std::int16_t> FPending;  // converted frames not read yet
    std::size_t FPendingUsed = 0;        // frames of FPending read
};
