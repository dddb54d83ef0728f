// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "audio/EngineTimer.h"
#include "audio/SoundLibrary.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

enum TEngineState { esStopped = 1001, esPlaying = 1002, esEnded = 1004 };

// What an internet stream says of itself; empty where it says nothing.
struct TStreamTags {
    std::string Name;
    std::string Genre;
    std::string Url;
    std::string Bitrate;
    std::string Notices;
    std::string Title;
    std::string TitleUrl;
};

// Plays one file at a time through the sound library: a stream when the
// library opens the file as one, else module music. Every file plays through
// a ten-band equaliser; the end of a file is found by a 1 ms timer.
//
// Destruction neither stops nor frees the channel: the caller stops playback
// first, and the next engine's InitDevice frees the library with its channels.
class TAudioEngine {
public:
    // Without `timers` no end timer runs, and the owner calls CheckEnd itself.
    TAudioEngine(TSoundLibrary& library, TWindowHandle windowHandle, TEngineTimerFactory* timers);
    virtual ~TAudioEngine();
    TAudioEngine(const TAudioEngine&) = delete;
    TAudioEngine& operator=(const TAudioEngine&) = delete;

    void InitDevice(int device);
    void SetBufferLength(int milliseconds);

    void Play(const std::string& fileName);
    bool PlayUrl(const std::string& address);
    void Stop();
    int PositionMs();
    int LengthMs();
    const std::string& GetCurrentFile() const { return CurrentFile; }
    TEngineState GetState() const { return State; }
    TSoundHandle GetChannel() const { return Channel; }

    void SetVolume(int volume);
    void SetGlobalVolumes(int volume);
    // Left and right level, as the library reports them.
    std::pair<std::uint16_t, std::uint16_t> GetLevels();

    static bool IsSupportedFile(const std::string& fileName);
    std::string GetTitle(const std::string& fileName);
    // Tags of the address, or of the current channel when `address` is empty.
    TStreamTags GetStreamTags(const std::string& address);

    void SetEqualizer(const std::array<int, 10>& gains);
    void CheckEnd();

    const std::vector<std::string>& GetDevices() const { return Devices; }
    virtual std::string FileFilter() const;

private:
    void CreateEqualizer();
    void ApplyEqualizer();
    void FreeChannel();
    int Milliseconds(std::uint64_t bytes);

    TSoundLibrary& Library;
    TSoundHandle Channel = 0;
    int OutputRate = 44100;
    TEngineState State = esStopped;
    // The interface reports 64-bit lengths; a 32-bit field would wrap on
    // recordings of some hours.
    std::uint64_t LengthBytes = 0;
    int Device = -1;
    TWindowHandle WindowHandle;
    std::array<TSoundHandle, 10> EqEffects{};
    std::array<int, 10> EqCentres{80, 170, 310, 600, 1000, 3000, 6000, 10000, 12000, 14000};
    std::array<int, 10> EqGains{};
    std::vector<std::string> Devices;
    std::string CurrentFile;
    std::unique_ptr<TEngineTimer> EndTimer;
    std::string UrlSaveName;
};
