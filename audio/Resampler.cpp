// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "audio/Resampler.h"

#include <soxr.h>

namespace {

constexpr long kOutputRate = 44100;
constexpr std::size_t kChunkFrames = 4096;

}  // namespace

std::unique_ptr<TResampler> TResampler::Create(long rate) {
    if (rate <= 0) return nullptr;
    // Without dither the output is the same on every run, and the rounding
    // noise lies near -98 dBFS, under anything a preview makes audible.
    const soxr_io_spec_t io = soxr_io_spec(SOXR_INT16_I, SOXR_INT16_I);
    soxr_io_spec_t plain = io;
    plain.flags |= SOXR_NO_DITHER;
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    soxr_error_t error = nullptr;
    soxr_t resampler = soxr_create(double(rate), double(kOutputRate), 2, &error, &plain, &quality, nullptr);
    if (error != nullptr || resampler == nullptr) {
        soxr_delete(resampler);
        return nullptr;
    }
    return std::unique_ptr<TResampler>(new TResampler(resampler, rate));
}

TResampler::~TResampler() {
    soxr_delete(FResampler);
}

void TResampler::Convert(const std::int16_t* frames, std::size_t count, std::vector<std::int16_t>& out) {
    if (count > 0) Run(frames, count, out);
}

void TResampler::Flush(std::vector<std::int16_t>& out) {
    Run(nullptr, 0, out);
}

// No input (null) tells libsoxr that the input has ended.
void TResampler::Run(const std::int16_t* frames, std::size_t count, std::vector<std::int16_t>& out) {
    std::size_t used = 0;
    for (;;) {
        const std::size_t base = out.size();
        out.resize(base + 2 * kChunkFrames);
        std::size_t taken = 0;
        std::size_t made = 0;
        const soxr_error_t error = soxr_process(FResampler, frames ? frames + 2 * used : nullptr, count - used, &taken,
                                                out.data() + base, kChunkFrames, &made);
        out.resize(base + 2 * made);
        used += taken;
        if (error != nullptr || (made < kChunkFrames && used == count) || (taken == 0 && made == 0)) return;
    }
}

std::uint64_t ResampledLength(std::uint64_t frames, long rate) {
    const auto from = static_cast<std::uint64_t>(rate);
    return from == kOutputRate ? frames : (frames * kOutputRate + from - 1) / from;
}
