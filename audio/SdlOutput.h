// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "audio/SoundOutput.h"

#include <SDL2/SDL_audio.h>
#include <string>

// Output through SDL at 44,100 Hz, 16-bit stereo. Where no device opens (no
// sound card, a build machine), it falls back to SDL's "dummy" driver, which
// consumes frames in real time, so playback behaves alike everywhere.
class TSdlOutput : public TSoundOutput {
public:
    ~TSdlOutput() override;

    bool Open(int device, TMixer& mixer) override;
    void Close() override;
    void SetRunning(bool running) override;
    const char* DeviceDescription(int device) override;

    // The SDL driver in use ("dummy" after the fallback); empty when closed.
    std::string DriverName() const;

private:
    bool StartDriver(const char* driver);
    bool OpenDevice(int device, TMixer& mixer);
    void StopDriver();

    static void Callback(void* mixer, Uint8* stream, int length);

    SDL_AudioDeviceID FDevice = 0;
    bool FDriverStarted = false;
    std::string FDescription;
};
