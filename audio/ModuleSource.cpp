// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "audio/ModuleSource.h"

#include <algorithm>
#include <cmath>
#include <libopenmpt/libopenmpt.hpp>
#include <ostream>

namespace {

// Loads a whole tracker module into memory and renders it through libopenmpt on demand. Open does
// all that can reject the input, and the constructor takes the length from the module's duration.
// Read then pulls frames until the request is filled or the song ends, which it records for later
// calls.
constexpr std::int32_t kOutputRate = 44100;

// libopenmpt reports every loader's doubts on its log; a preview has no use for them.
std::ostream& SilentLog() {
    static std::ostream silent(nullptr);
    return silent;
}

}  // namespace

TModuleSource::TModuleSource(std::unique_ptr<openmpt::module> module) : FModule(std::move(module)) {
    // A duration of 2.5 seconds gives 110,250 frames; a negative one counts as 0.
    FLengthFrames = static_cast<std::uint64_t>(std::llround(std::max(0.0, FModule->get_duration_seconds()) * kOutputRate));
}

// Defined here because openmpt::module is an incomplete type in the header, where unique_ptr could
// not delete it.
TModuleSource::~TModuleSource() = default;

std::unique_ptr<TModuleSource> TModuleSource::Open(const TMediaInput& input) {
    const std::vector<std::uint8_t> bytes = input.ReadAll();
    if (bytes.size() != input.Size() || bytes.empty()) return nullptr;
    try {
        auto module = std::make_unique<openmpt::module>(bytes, SilentLog());
        module->set_repeat_count(0);
        return std::unique_ptr<TModuleSource>(new TModuleSource(std::move(module)));
    } catch (const openmpt::exception&) {
        return nullptr;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

std::size_t TModuleSource::Read(std::int16_t* out, std::size_t frames) {
    if (FEnded) return 0;
    std::size_t done = 0;
    while (done < frames) {
        const std::size_t got = FModule->read_interleaved_stereo(kOutputRate, frames - done, out + 2 * done);
        if (got == 0) break;
        done += got;
    }
    // The loop stops short only when the library gives nothing more. A song that ends exactly at a
    // request's end is noticed on the next call.
    if (done < frames) FEnded = true;
    return done;
}

std::uint32_t TModuleSource::OrderCount() const {
    return static_cast<std::uint32_t>(FModule->get_num_orders());
}
