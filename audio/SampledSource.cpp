// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "audio/SampledSource.h"

#include <algorithm>

namespace {

constexpr long kOutputRate = 44100;
constexpr std::size_t kBlockFrames = 1024;

}  // namespace

bool TSampledSource::SetFormat(long rate, std::uint64_t frames) {
    FRate = rate;
    FLengthFrames = ResampledLength(frames, rate);
    if (rate == kOutputRate) return true;
    FResampler = TResampler::Create(rate);
    FBlock.resize(2 * kBlockFrames);
    return FResampler != nullptr;
}

std::size_t TSampledSource::Read(std::int16_t* out, std::size_t frames) {
    if (FEnded) return 0;
    const std::size_t done = FResampler ? ReadResampled(out, frames) : Decode(out, frames);
    if (done < frames) FEnded = true;
    return done;
}

std::size_t TSampledSource::ReadResampled(std::int16_t* out, std::size_t frames) {
    std::size_t done = 0;
    while (done < frames) {
        const std::size_t pending = FPending.size() / 2 - FPendingUsed;
        if (pending == 0) {
            if (!ConvertBlock()) break;
            continue;
        }
        const std::size_t take = std::min(pending, frames - done);
        std::copy_n(FPending.data() + 2 * FPendingUsed, 2 * take, out + 2 * done);
        FPendingUsed += take;
        done += take;
    }
    return done;
}

// False once everything converted has been read.
bool TSampledSource::ConvertBlock() {
    if (FInputEnded) return false;
    FPending.clear();
    FPendingUsed = 0;
    const std::size_t got = Decode(FBlock.data(), kBlockFrames);
    FInputFrames += got;
    FResampler->Convert(FBlock.data(), got, FPending);
    if (got < kBlockFrames) {
        FResampler->Flush(FPending);
        FInputEnded = true;
        EndAtLength();
    }
    FOutputFrames += FPending.size() / 2;
    return true;
}

// The filters give a frame or so more or less than the input's length at
// the output rate; the last block is cut or filled to exactly that length.
void TSampledSource::EndAtLength() {
    const std::uint64_t wanted = ResampledLength(FInputFrames, FRate);
    const std::uint64_t total = FOutputFrames + FPending.size() / 2;
    if (total > wanted) {
        const auto cut = static_cast<std::size_t>(std::min<std::uint64_t>(total - wanted, FPending.size() / 2));
        FPending.resize(FPending.size() - 2 * cut);
    } else {
        FPending.resize(FPending.size() + 2 * static_cast<std::size_t>(wanted - total), 0);
    }
}
