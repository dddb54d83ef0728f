// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "audio/mStreamTags.h"

#include "audio/OfflineOutput.h"
#include "audio/SoundSystem.h"
#include "audio/mRender.h"
#include "platform/Exception.h"

#include <cmath>

// Pulls the wanted length of the stream through an offline output with PlayChannel, whose sink
// throws the frames away, and then asks the engine for its tags and title before stopping it.
TStreamReport ReadStreamReport(const std::string& address, double seconds) {
    auto output = std::make_unique<TOfflineOutput>();
    // Taken before the move below empties the pointer, because PlayChannel still needs the output
    // to pull frames.
    TOfflineOutput& offline = *output;
    TSoundSystem library(std::move(output));
    TAudioEngine engine(library, 0, nullptr);
    if (!engine.PlayUrl(address)) throw Exception("Cannot play \"" + address + "\": the stream does not open.");
    const auto frames = static_cast<std::uint64_t>(std::llround(seconds * 44100));
    PlayChannel(library, engine.GetChannel(), offline, frames, [](const std::int16_t*, std::size_t) {});
    TStreamReport report{engine.GetStreamTags(""), engine.GetTitle(address)};
    engine.Stop();
    return report;
}
