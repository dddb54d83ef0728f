// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct soxr;

// Brings 16-bit stereo frames of another sample rate to 44,100 Hz through
// libsoxr at its high quality: the passband is flat to about 20 kHz, and
// what a straight line between samples would fold back into the audible
// range (images, aliases) stays far below the noise floor. Its filters keep
// a short history, so frames come out a little after the frames that make
// them; Flush gives out the rest at the end.
class TResampler {
public:
    // Null when libsoxr cannot convert from `rate`.
    static std::unique_ptr<TResampler> Create(long rate);
    ~TResampler();
    TResampler(const TResampler&) = delete;
    TResampler& operator=(const TResampler&) = delete;

    long InputRate() const { return FRate; }
    // Appends to `out` what `count` more input frames give.
    void Convert(const std::int16_t* frames, std::size_t count, std::vector<std::int16_t>& out);
    // Appends to `out` what the filters still hold, once the input has ended.
    void Flush(std::vector<std::int16_t>& out);

private:
    TResampler(soxr* resampler, long rate) : FResampler(resampler), FRate(rate) {}
    void Run(const std::int16_t* frames, std::size_t count, std::vector<std::int16_t>& out);

    soxr* FResampler;
    long FRate;
};

// The number of frames at 44,100 Hz that `frames` frames at `rate` last,
// rounded up.
std::uint64_t ResampledLength(std::uint64_t frames, long rate);
