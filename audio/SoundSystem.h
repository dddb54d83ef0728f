// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "audio/Equalizer.h"
#include "audio/Mixer.h"
#include "audio/MixerChannel.h"
#include "audio/SoundLibrary.h"
#include "audio/SoundOutput.h"

#include <map>
#include <memory>

// The sound library on real decoders: sampled files through libsndfile,
// tracker music through libopenmpt, one mixer, and an output (a device, or
// offline rendering). Called from one thread only, the user-interface
// thread; the output's audio thread runs the mixer.
//
// Decoding happens on the audio thread, inside the mixer: the decoders run
// far faster than real time on a block of frames, so no decoder thread or
// ring buffer is needed, and positions count the frames actually mixed.
class TSoundSystem : public TSoundLibrary {
public:
    explicit TSoundSystem(std::unique_ptr<TSoundOutput> output);
    ~TSoundSystem() override;

    bool Init(int device, int outputRate, std::uint32_t flags, TWindowHandle window) override;
    bool Start() override;
    bool Stop() override;
    bool Free() override;
    const char* GetDeviceDescription(int device) override;
    bool SetBufferLength(float seconds) override;

    TSoundHandle StreamCreateFile(bool memory, const char* file, std::uint64_t offset, std::uint64_t length,
                                  std::uint32_t flags) override;
    TSoundHandle MusicLoad(bool memory, const char* file, std::uint64_t offset, std::uint64_t length,
                           std::uint32_t flags) override;
    TSoundHandle StreamCreateURL(const char* url, std::uint32_t offset, std::uint32_t flags,
                                 const char* saveName) override;

    bool StreamPlay(TSoundHandle channel, bool flush, std::uint32_t flags) override;
    bool MusicPlay(TSoundHandle channel) override;
    void StreamFree(TSoundHandle channel) override;
    void MusicFree(TSoundHandle channel) override;
    std::uint64_t StreamGetLength(TSoundHandle channel) override;
    std::uint64_t MusicGetLength(TSoundHandle channel, bool playLength) override;

    bool ChannelStop(TSoundHandle channel) override;
    std::uint64_t ChannelGetPosition(TSoundHandle channel) override;
    float ChannelBytes2Seconds(TSoundHandle channel, std::uint64_t bytes) override;
    std::uint32_t ChannelGetLevel(TSoundHandle channel) override;

    TSoundHandle ChannelSetFX(TSoundHandle channel, int effectType) override;
    bool FXGetParameters(TSoundHandle effect, TEqualizerParameters* parameters) override;
    bool FXSetParameters(TSoundHandle effect, const TEqualizerParameters* parameters) override;

    bool SetVolume(int volume) override;
    bool SetGlobalVolumes(int music, int sample, int stream) override;

    const char* StreamGetTags(TSoundHandle channel, int kind) override;

    // Whether the channel plays and has not reached its end.
    bool ChannelIsActive(TSoundHandle channel);

private:
    struct TEffect {
        TSoundHandle Channel;
        TEqualizerBand* Band;
    };

    TSoundHandle AddChannel(std::unique_ptr<TAudioSource> source, TChannelKind kind);
    TMixerChannel* Find(TSoundHandle channel);
    TMixerChannel* Find(TSoundHandle channel, TChannelKind kind);
    bool Play(TMixerChannel* channel);
    void FreeChannel(TSoundHandle channel, TChannelKind kind);
    TEqualizerBand* FindBand(TSoundHandle effect);

    std::unique_ptr<TSoundOutput> FOutput;
    TMixer FMixer;
    bool FInitialised = false;
    TSoundHandle FLastHandle = 0;
    std::map<TSoundHandle, std::unique_ptr<TMixerChannel>> FChannels;
    std::map<TSoundHandle, TEffect> FEffects;
};
