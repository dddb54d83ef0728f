// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "audio/MixerChannel.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>

// Mixes the channels into 16-bit stereo frames at 44,100 Hz for the output.
// Render runs on the audio thread: it allocates nothing, and the one lock it
// takes is held by the user-interface thread only to add or remove a channel
// pointer. Volumes are linear, 0 to 100.
class TMixer {
public:
    static constexpr std::size_t kMaxChannels = 64;
    static constexpr std::size_t kBlockFrames = 1024;

    // User-interface thread. Add fails when every slot is taken. After
    // Remove returns, the audio thread no longer touches the channel.
    bool Add(TMixerChannel* channel);
    void Remove(TMixerChannel* channel);
    void SetVolume(int volume);
    void SetKindVolumes(int music, int stream);

    // Audio thread. Returns how many of the frames carry a channel's sound:
    // the most any channel gave, the rest being silence.
    std::size_t Render(std::int16_t* out, std::size_t frames);

private:
    std::size_t RenderBlock(std::int16_t* out, std::size_t frames);

    std::mutex FLock;
    std::array<TMixerChannel*, kMaxChannels> FChannels{};
    std::atomic<float> FVolume{1.0f};
    std::atomic<float> FMusicVolume{1.0f};
    std::atomic<float> FStreamVolume{1.0f};

    // Audio thread only.
    std::array<float, 2 * kBlockFrames> FMix{};
    std::array<float, 2 * kBlockFrames> FWork{};
    std::array<std::int16_t, 2 * kBlockFrames> FScratch{};
};
