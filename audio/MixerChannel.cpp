// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "audio/MixerChannel.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr float kFullScale = 32768.0f;
constexpr float kFloorDecibels = -48.0f;
constexpr std::size_t kLanes = 8;

// The peak amplitude of each side of `frames` stereo frames. Eight running
// maxima, four a side, that the compiler keeps in vector registers: one
// running maximum would wait for the last comparison at every sample.
std::pair<float, float> Peaks(const float* samples, std::size_t frames) {
    float lanes[kLanes] = {};
    const std::size_t count = 2 * frames;
    std::size_t i = 0;
    for (; i + kLanes <= count; i += kLanes) {
        for (std::size_t lane = 0; lane < kLanes; ++lane) {
            const float value = std::fabs(samples[i + lane]);
            lanes[lane] = lanes[lane] < value ? value : lanes[lane];
        }
    }
    for (; i < count; ++i) lanes[i % kLanes] = std::max(lanes[i % kLanes], std::fabs(samples[i]));
    return {std::max({lanes[0], lanes[2], lanes[4], lanes[6]}), std::max({lanes[1], lanes[3], lanes[5], lanes[7]})};
}

}  // namespace

std::uint32_t PeakToLevel(float peak) {
    if (!(peak > 0.0f)) return 0;
    const float decibels = 20.0f * std::log10(peak / kFullScale);
    const float level = (decibels - kFloorDecibels) * 100.0f / -kFloorDecibels;
    return static_cast<std::uint32_t>(std::lround(std::clamp(level, 0.0f, 100.0f)));
}

TMixerChannel::TMixerChannel(std::unique_ptr<TAudioSource> source, TChannelKind kind)
    : FSource(std::move(source)), FKind(kind), FLengthFrames(FSource->LengthFrames()) {}

void TMixerChannel::SetPlaying(bool playing) {
    FPlaying.store(playing, std::memory_order_release);
    if (!playing) FLevels.store(0, std::memory_order_release);
}

TEqualizerBand* TMixerChannel::AddBand() {
    const std::size_t count = FBandCount.load(std::memory_order_relaxed);
    if (count == kMaxBands) return nullptr;
    FBandCount.store(count + 1, std::memory_order_release);
    return &FBands[count];
}

std::size_t TMixerChannel::ReadSource(std::int16_t* scratch, std::size_t frames) {
    std::size_t done = 0;
    while (done < frames) {
        const std::size_t got = FSource->Read(scratch + 2 * done, frames - done);
        if (got == 0) break;
        done += got;
    }
    return done;
}

// A file's reported length may overstate what it decodes to (a file cut
// short after its header was written); at the end the position counts as
// the whole length, so the player always sees the end.
void TMixerChannel::Finish() {
    FPosition.store(std::max(FPosition.load(std::memory_order_relaxed), FLengthFrames), std::memory_order_release);
    FPlaying.store(false, std::memory_order_release);
    FLevels.store(0, std::memory_order_release);
}

std::size_t TMixerChannel::MixInto(float* mix, std::size_t frames, float gain, std::int16_t* scratch, float* work) {
    if (!Playing()) return 0;
    const std::size_t got = ReadSource(scratch, frames);
    for (std::size_t i = 0; i < 2 * got; ++i) work[i] = scratch[i];
    const std::size_t bands = FBandCount.load(std::memory_order_acquire);
    for (std::size_t band = 0; band < bands; ++band) FBands[band].Process(work, got);
    for (std::size_t i = 0; i < 2 * got; ++i) mix[i] += work[i] * gain;
    FPosition.fetch_add(got, std::memory_order_acq_rel);
    if (got < frames && FSource->Ended()) {
        Finish();
        return got;
    }
    const auto [left, right] = Peaks(work, got);
    FLevels.store(PeakToLevel(left * gain) | (PeakToLevel(right * gain) << 16), std::memory_order_release);
    return got;
}
