// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class TMixer;

// Where the mixer's frames go: an audio device, or a caller that pulls them.
class TSoundOutput {
public:
    virtual ~TSoundOutput() = default;

    // `device` -1 is the default device. Starts paused.
    virtual bool Open(int device, TMixer& mixer) = 0;
    virtual void Close() = 0;
    virtual void SetRunning(bool running) = 0;
    // Description of device `device` (0, 1, 2, ...); null after the last one.
    // The text stays valid until the next call.
    virtual const char* DeviceDescription(int device) = 0;
};
