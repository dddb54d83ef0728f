// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>

// The calls the audio engine makes on the sound library that decodes, mixes
// and outputs its channels. The engine only ever talks to this interface, so
// it runs against the real library (decoders, mixer and audio device) or
// against a recording fake in tests.
//
// Byte counts are of 16-bit stereo frames at 44,100 Hz (4 bytes a frame).

using TSoundHandle = std::uint32_t;  // a channel or an effect; 0 = none
using TWindowHandle = std::uintptr_t;

// Flags and kinds, as the engine passes them.
inline constexpr std::uint32_t kStreamEffectsFlag = 128;       // stream may take effects
inline constexpr std::uint32_t kMusicEffectsFlag = 4096;       // module may take effects
inline constexpr std::uint32_t kStreamMetadataFlag = 0x400000; // address: ask for metadata
inline constexpr int kEqualizerEffect = 7;                     // parametric equaliser band
inline constexpr int kIcyHeaderTags = 4;   // zero-terminated texts, ending with an empty text
inline constexpr int kStreamMetaTags = 5;  // the latest in-stream metadata text

// One band of the parametric equaliser, in the order the library takes it.
struct TEqualizerParameters {
    float Centre;     // Hz
    float Bandwidth;  // semitones
    float Gain;       // dB
};

class TSoundLibrary {
public:
    virtual ~TSoundLibrary() = default;

    // Output device: -1 is the default device.
    virtual bool Init(int device, int outputRate, std::uint32_t flags, TWindowHandle window) = 0;
    virtual bool Start() = 0;
    virtual bool Stop() = 0;
    virtual bool Free() = 0;
    // Description of output device `device` (0, 1, 2, ...); null after the last one.
    virtual const char* GetDeviceDescription(int device) = 0;
    virtual bool SetBufferLength(float seconds) = 0;

    // `memory` 0 reads from the named file; offset 0 and length 0 take the whole file.
    virtual TSoundHandle StreamCreateFile(bool memory, const char* file, std::uint64_t offset,
                                          std::uint64_t length, std::uint32_t flags) = 0;
    virtual TSoundHandle MusicLoad(bool memory, const char* file, std::uint64_t offset,
                                   std::uint64_t length, std::uint32_t flags) = 0;
    // `saveName` null: nothing is saved; an empty text: likewise.
    virtual TSoundHandle StreamCreateURL(const char* url, std::uint32_t offset, std::uint32_t flags,
                                         const char* saveName) = 0;

    virtual bool StreamPlay(TSoundHandle channel, bool flush, std::uint32_t flags) = 0;
    virtual bool MusicPlay(TSoundHandle channel) = 0;
    virtual void StreamFree(TSoundHandle channel) = 0;
    virtual void MusicFree(TSoundHandle channel) = 0;
    virtual std::uint64_t StreamGetLength(TSoundHandle channel) = 0;
    // `playLength` true: the playback length, in bytes.
    virtual std::uint64_t MusicGetLength(TSoundHandle channel, bool playLength) = 0;

    virtual bool ChannelStop(TSoundHandle channel) = 0;
    virtual std::uint64_t ChannelGetPosition(TSoundHandle channel) = 0;
    virtual float ChannelBytes2Seconds(TSoundHandle channel, std::uint64_t bytes) = 0;
    // Low 16 bits the left level, high 16 bits the right level, each 0 to 100.
    virtual std::uint32_t ChannelGetLevel(TSoundHandle channel) = 0;

    virtual TSoundHandle ChannelSetFX(TSoundHandle channel, int effectType) = 0;
    virtual bool FXGetParameters(TSoundHandle effect, TEqualizerParameters* parameters) = 0;
    virtual bool FXSetParameters(TSoundHandle effect, const TEqualizerParameters* parameters) = 0;

    virtual bool SetVolume(int volume) = 0;
    virtual bool SetGlobalVolumes(int music, int sample, int stream) = 0;

    // Tag data of `kind` (kIcyHeaderTags or kStreamMetaTags); null when there is none.
    virtual const char* StreamGetTags(TSoundHandle channel, int kind) = 0;
};
