// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "audio/AudioSource.h"
#include "audio/Equalizer.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

enum class TChannelKind { Stream, Music };

// One channel of the mixer: a source, its equaliser bands, whether it plays,
// and what the audio thread reports back (position, levels). Created and
// destroyed on the user-interface thread; while the mixer holds it, the
// audio thread decodes it.
class TMixerChannel {
public:
    static constexpr std::size_t kMaxBands = 16;

    TMixerChannel(std::unique_ptr<TAudioSource> source, TChannelKind kind);

    TChannelKind Kind() const { return FKind; }
    TAudioSource& Source() { return *FSource; }
    std::uint64_t LengthFrames() const { return FLengthFrames; }

    // User-interface thread.
    void SetPlaying(bool playing);
    bool Playing() const { return FPlaying.load(std::memory_order_acquire); }
    std::uint64_t PositionFrames() const { return FPosition.load(std::memory_order_acquire); }
    // Low 16 bits left, high 16 bits right, each 0 to 100.
    std::uint32_t Levels() const { return FLevels.load(std::memory_order_acquire); }
    // Null when the channel has all the bands it can take.
    TEqualizerBand* AddBand();

    // Audio thread: decodes up to `frames` frames, filters and scales them
    // by `gain`, and adds them to `mix`; returns how many it added (none
    // while stopped). `scratch` and `work` hold `frames` frames each.
    std::size_t MixInto(float* mix, std::size_t frames, float gain, std::int16_t* scratch, float* work);

private:
    std::size_t ReadSource(std::int16_t* scratch, std::size_t frames);
    void Finish();

    std::unique_ptr<TAudioSource> FSource;
    const TChannelKind FKind;
    const std::uint64_t FLengthFrames;
    std::atomic<bool> FPlaying{false};
    std::atomic<std::uint64_t> FPosition{0};
    std::atomic<std::uint32_t> FLevels{0};
    std::array<TEqualizerBand, kMaxBands> FBands;
    std::atomic<std::size_t> FBandCount{0};
};

// A peak amplitude (full scale 32,768) on the meters' scale: silence 0,
// -48 dBFS and below 0, full scale 100, linear in decibels between.
std::uint32_t PeakToLevel(float peak);
