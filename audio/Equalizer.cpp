// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "audio/Equalizer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Runs a peaking biquad in place over interleaved stereo floats. SetParameters stores three values
// and then raises a version; Process compares it with the version it last took and recomputes the
// coefficients only when they differ. The coefficients are worked out for this rate, so samples at
// another rate would get a shifted centre.
constexpr double kSampleRate = 44100.0;

}  // namespace

TEqualizerBand::TEqualizerBand() = default;

void TEqualizerBand::SetParameters(const TEqualizerParameters& parameters) {
    FCentre.store(parameters.Centre, std::memory_order_relaxed);
    FBandwidth.store(parameters.Bandwidth, std::memory_order_relaxed);
    FGain.store(parameters.Gain, std::memory_order_relaxed);
    // Raised last with release order, so that an audio thread that sees the new version also sees
    // the values stored before it.
    FVersion.fetch_add(1, std::memory_order_release);
}

TEqualizerParameters TEqualizerBand::Parameters() const {
    return {FCentre.load(std::memory_order_relaxed), FBandwidth.load(std::memory_order_relaxed),
            FGain.load(std::memory_order_relaxed)};
}

// The peaking filter of the well-known audio-EQ cookbook, with the
// bandwidth given in semitones (twelve to the octave).
void TEqualizerBand::TakeParameters() {
    // Loaded before the values: a change that arrives in between leaves the taken version behind,
    // and the next block takes the values again.
    FTakenVersion = FVersion.load(std::memory_order_acquire);
    const TEqualizerParameters p = Parameters();
    const bool wasActive = FActive;
    FActive = std::isfinite(p.Gain) && p.Gain != 0.0f && std::isfinite(p.Centre) && std::isfinite(p.Bandwidth);
    if (!FActive) return;
    // A band that comes back on must not resume from old samples; a change while it is active
    // keeps the state, which avoids a break in the sound.
    if (!wasActive) std::fill(&FState[0][0], &FState[0][0] + 4, 0.0);
    // Stays below half the sample rate, so w0 is under pi and the sine used as a divisor below is
    // not zero.
    const double centre = std::clamp<double>(p.Centre, 1.0, kSampleRate * 0.49);
    const double octaves = std::clamp<double>(p.Bandwidth, 0.1, 48.0) / 12.0;
    // This is the square root of the linear gain: 12 dB gives about 2, and the response at the
    // centre is its square, about 4.
    const double a = std::pow(10.0, std::clamp<double>(p.Gain, -60.0, 60.0) / 40.0);
    const double w0 = 2.0 * std::numbers::pi * centre / kSampleRate;
    const double alpha = std::sin(w0) * std::sinh(std::numbers::ln2 / 2.0 * octaves * w0 / std::sin(w0));
    const double a0 = 1.0 + alpha / a;
    FB0 = (1.0 + alpha * a) / a0;
    FB1 = -2.0 * std::cos(w0) / a0;
    FB2 = (1.0 - alpha * a) / a0;
    FA1 = FB1;
    FA2 = (1.0 - alpha / a) / a0;
}

void TEqualizerBand::Process(float* samples, std::size_t frames) {
    if (FVersion.load(std::memory_order_acquire) != FTakenVersion) TakeParameters();
    if (!FActive) return;
    for (int side = 0; side < 2; ++side) {
        double s1 = FState[side][0];
        double s2 = FState[side][1];
        for (std::size_t i = 0; i < frames; ++i) {
            float& sample = samples[2 * i + side];
            const double x = sample;
            const double y = FB0 * x + s1;
            s1 = FB1 * x - FA1 * y + s2;
            s2 = FB2 * x - FA2 * y;
            sample = static_cast<float>(y);
        }
        // Denormal states after a fade to silence would slow the audio thread down.
        FState[side][0] = std::fabs(s1) < 1e-20 ? 0.0 : s1;
        FState[side][1] = std::fabs(s2) < 1e-20 ? 0.0 : s2;
    }
}
