// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "audio/OfflineOutput.h"

#include "audio/Mixer.h"

#include <algorithm>

// Lets the caller pull mixed frames by hand: Open keeps a pointer to the mixer without owning it,
// and Render reaches that mixer only while SetRunning(true) holds, which a new Open or Close
// undoes.
bool TOfflineOutput::Open(int device, TMixer& mixer) {
    if (device > 0) return false;
    FMixer = &mixer;
    FRunning = false;
    return true;
}

void TOfflineOutput::Close() {
    FMixer = nullptr;
    FRunning = false;
}

void TOfflineOutput::SetRunning(bool running) {
    FRunning = running;
}

const char* TOfflineOutput::DeviceDescription(int device) {
    return device == 0 ? "Offline rendering" : nullptr;
}

std::size_t TOfflineOutput::Render(std::int16_t* out, std::size_t frames) {
    if (FMixer != nullptr && FRunning) return FMixer->Render(out, frames);
    // A frame is two samples, so 2 * frames values are zeroed.
    std::fill_n(out, 2 * frames, std::int16_t(0));
    return 0;
}
