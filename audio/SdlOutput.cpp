// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "audio/SdlOutput.h"

#include "audio/AlsaProbe.h"
#include "audio/Mixer.h"

#include <SDL2/SDL.h>

namespace {

// Plays a mixer through an SDL audio device. Open drops any earlier device, starts a driver and
// opens the device; if either step fails, it starts over with the dummy driver. SDL then runs
// Callback on its own thread to pull frames, so the mixer must outlive the open device.
constexpr int kOutputRate = 44100;
constexpr Uint16 kDeviceFrames = 1024;

}  // namespace

TSdlOutput::~TSdlOutput() {
    Close();
}

void TSdlOutput::Callback(void* mixer, Uint8* stream, int length) {
    // The length is in bytes, 4 to a stereo frame: 4096 bytes ask for 1024 frames.
    static_cast<TMixer*>(mixer)->Render(reinterpret_cast<std::int16_t*>(stream), static_cast<std::size_t>(length) / 4);
}

bool TSdlOutput::StartDriver(const char* driver) {
    // SDL would otherwise take SIGINT and SIGTERM from the program.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_WasInit(0) == 0 && SDL_Init(0) != 0) return false;
    FDriverStarted = SDL_AudioInit(driver) == 0;
    return FDriverStarted;
}

void TSdlOutput::StopDriver() {
    if (FDriverStarted) SDL_AudioQuit();
    FDriverStarted = false;
}

bool TSdlOutput::OpenDevice(int device, TMixer& mixer) {
    SDL_AudioSpec wanted{};
    wanted.freq = kOutputRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = kDeviceFrames;
    wanted.callback = &TSdlOutput::Callback;
    wanted.userdata = &mixer;
    const char* name = device < 0 ? nullptr : SDL_GetAudioDeviceName(device, 0);
    // A null name would make SDL open the default device, so an unknown index fails here instead.
    if (device >= 0 && name == nullptr) return false;
    // No changes allowed: SDL converts whatever the device takes from this format.
    FDevice = SDL_OpenAudioDevice(name, 0, &wanted, nullptr, 0);
    return FDevice != 0;
}

bool TSdlOutput::Open(int device, TMixer& mixer) {
    Close();
    {
        TAlsaProbe probe;
        if (StartDriver(nullptr) && OpenDevice(device, mixer)) return true;
        // No device: what libasound said of the missing card is expected.
        StopDriver();
        probe.Discard();
    }
    return StartDriver("dummy") && OpenDevice(-1, mixer);
}

void TSdlOutput::Close() {
    // The device goes before its driver; closing it ends the callbacks, so the mixer is not used
    // after this.
    if (FDevice != 0) SDL_CloseAudioDevice(FDevice);
    FDevice = 0;
    StopDriver();
}

void TSdlOutput::SetRunning(bool running) {
    // SDL opens a device paused, so no frames are pulled until the first call with true.
    if (FDevice != 0) SDL_PauseAudioDevice(FDevice, running ? 0 : 1);
}

const char* TSdlOutput::DeviceDescription(int device) {
    const bool started = FDriverStarted || StartDriver(nullptr);
    const char* name = started && device >= 0 && device < SDL_GetNumAudioDevices(0) ? SDL_GetAudioDeviceName(device, 0)
                                                                                   : nullptr;
    if (name == nullptr) return nullptr;
    // The copy keeps the returned text independent of SDL's own storage until a later call
    // replaces it.
    FDescription = name;
    return FDescription.c_str();
}

std::string TSdlOutput::DriverName() const {
    const char* name = FDriverStarted ? SDL_GetCurrentAudioDriver() : nullptr;
    return name != nullptr ? name : "";
}
