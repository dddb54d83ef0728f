// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace {

// Sums the registered channels into a float buffer, a block at a time, then scales and clips the
// sum to 16-bit stereo. Render cuts a request into blocks that fit the fixed buffers, and
// RenderBlock has each channel add itself under the lock that Add and Remove also take. Volumes
// bypass that lock as atomics, so a change made during a block may only be heard in the next.
float Fraction(int volume) {
    return static_cast<float>(std::clamp(volume, 0, 100)) / 100.0f;
}

// The nearest 16-bit sample, clipped: plain comparisons the compiler keeps
// inline, where lrint would be a library call per sample. NaN fails the
// first comparison and becomes the highest value.
std::int16_t ToSample(float value) {
    const float clipped = value < 32767.0f ? (value > -32768.0f ? value : -32768.0f) : 32767.0f;
    // The cast truncates toward zero, so half is added away from zero first: 1.6 becomes 2.1, then
    // 2; 32767.5 still fits as 32767.
    return static_cast<std::int16_t>(clipped + std::copysign(0.5f, clipped));
}

}  // namespace

bool TMixer::Add(TMixerChannel* channel) {
    std::lock_guard guard(FLock);
    const auto free = std::find(FChannels.begin(), FChannels.end(), nullptr);
    if (free == FChannels.end()) return false;
    *free = channel;
    return true;
}

void TMixer::Remove(TMixerChannel* channel) {
    std::lock_guard guard(FLock);
    // RenderBlock holds the same lock while it mixes, so this waits for a block in progress and
    // the caller may then destroy the channel.
    std::replace(FChannels.begin(), FChannels.end(), channel, static_cast<TMixerChannel*>(nullptr));
}

void TMixer::SetVolume(int volume) {
    FVolume.store(Fraction(volume), std::memory_order_relaxed);
}

void TMixer::SetKindVolumes(int music, int stream) {
    FMusicVolume.store(Fraction(music), std::memory_order_relaxed);
    FStreamVolume.store(Fraction(stream), std::memory_order_relaxed);
}

std::size_t TMixer::Render(std::int16_t* out, std::size_t frames) {
    std::size_t sounding = 0;
    for (std::size_t done = 0; done < frames;) {
        const std::size_t block = std::min(kBlockFrames, frames - done);
        sounding += RenderBlock(out + 2 * done, block);
        done += block;
    }
    return sounding;
}

std::size_t TMixer::RenderBlock(std::int16_t* out, std::size_t frames) {
    std::fill_n(FMix.begin(), 2 * frames, 0.0f);
    std::size_t sounding = 0;
    {
        std::lock_guard guard(FLock);
        for (TMixerChannel* channel : FChannels) {
            if (channel == nullptr) continue;
            const float gain = channel->Kind() == TChannelKind::Music ? FMusicVolume.load(std::memory_order_relaxed)
                                                                      : FStreamVolume.load(std::memory_order_relaxed);
            sounding = std::max(sounding, channel->MixInto(FMix.data(), frames, gain, FScratch.data(), FWork.data()));
        }
    }
    const float volume = FVolume.load(std::memory_order_relaxed);
    // Clipping comes after the master volume: a sum of 40,000 at volume 0.5 gives an undistorted
    // 20,000.
    for (std::size_t i = 0; i < 2 * frames; ++i) out[i] = ToSample(FMix[i] * volume);
    return sounding;
}
