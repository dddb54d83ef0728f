// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "audio/AudioSource.h"
#include "audio/MediaInput.h"

#include <memory>

namespace openmpt {
class module;
}

// Tracker music (MOD, S3M, IT, XM, MTM, MO3, and UMX packages holding one)
// rendered by libopenmpt at 44,100 Hz stereo, once through without looping.
class TModuleSource : public TAudioSource {
public:
    // Null when the bytes are no module libopenmpt plays.
    static std::unique_ptr<TModuleSource> Open(const TMediaInput& input);
    ~TModuleSource() override;

    std::size_t Read(std::int16_t* out, std::size_t frames) override;
    bool Ended() const override { return FEnded; }
    std::uint64_t LengthFrames() const override { return FLengthFrames; }
    std::uint32_t OrderCount() const;

private:
    explicit TModuleSource(std::unique_ptr<openmpt::module> module);

    std::unique_ptr<openmpt::module> FModule;
    std::uint64_t FLengthFrames = 0;
    bool FEnded = false;
};
