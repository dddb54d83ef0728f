// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "audio/SoundOutput.h"

#include <cstddef>
#include <cstdint>

// An output without a device: the caller pulls the mixed frames as fast as
// the machine decodes, to write them to a file. Positions advance by the
// frames pulled.
class TOfflineOutput : public TSoundOutput {
public:
    bool Open(int device, TMixer& mixer) override;
    void Close() override;
    void SetRunning(bool running) override;
    const char* DeviceDescription(int device) override;

    // Mixes `frames` frames into `out` (silence while closed or stopped);
    // returns how many carry a channel's sound, as the mixer counts them.
    std::size_t Render(std::int16_t* out, std::size_t frames);

private:
    TMixer* FMixer = nullptr;
    bool FRunning = false;
};
