// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "audio/FileSource.h"

#include "audio/MpegSource.h"

#include <algorithm>

namespace {

// Decodes a file with libsndfile, which fetches the bytes through callbacks onto a TMediaInput.
// Open builds the source and lets OpenDecoder probe the format, then returns the source or, for
// MPEG audio, passes the input on to TMpegSource. The callbacks share FInputPosition, because
// ReadAt takes an absolute position while libsndfile expects a file with a current one.
constexpr std::size_t kBlockFrames = 1024;

}  // namespace

TFileSource::TFileSource(std::unique_ptr<TMediaInput> input) : FInput(std::move(input)) {}

TFileSource::~TFileSource() {
    if (FFile != nullptr) sf_close(FFile);
}

SF_VIRTUAL_IO TFileSource::VirtualIo() {
    SF_VIRTUAL_IO io{};
    io.get_filelen = [](void* self) -> sf_count_t {
        return static_cast<sf_count_t>(static_cast<TFileSource*>(self)->FInput->Size());
    };
    io.seek = [](sf_count_t offset, int whence, void* self) -> sf_count_t {
        auto* source = static_cast<TFileSource*>(self);
        const auto size = static_cast<sf_count_t>(source->FInput->Size());
        // SEEK_SET starts from 0. The clamp below turns a seek past either end into one to that
        // end: with size 100, SEEK_END and offset 10 give 100.
        const sf_count_t base = whence == SEEK_CUR ? source->FInputPosition : whence == SEEK_END ? size : 0;
        source->FInputPosition = std::clamp<sf_count_t>(base + offset, 0, size);
        return source->FInputPosition;
    };
    io.read = [](void* buffer, sf_count_t count, void* self) -> sf_count_t {
        auto* source = static_cast<TFileSource*>(self);
        const std::size_t got = source->FInput->ReadAt(static_cast<std::uint64_t>(source->FInputPosition), buffer,
                                                       static_cast<std::size_t>(std::max<sf_count_t>(count, 0)));
        source->FInputPosition += static_cast<sf_count_t>(got);
        return static_cast<sf_count_t>(got);
    };
    io.write = [](const void*, sf_count_t, void*) -> sf_count_t { return 0; };
    io.tell = [](void* self) -> sf_count_t { return static_cast<TFileSource*>(self)->FInputPosition; };
    return io;
}

std::unique_ptr<TAudioSource> TFileSource::Open(std::unique_ptr<TMediaInput> input) {
    if (!input) return nullptr;
    std::unique_ptr<TFileSource> source(new TFileSource(std::move(input)));
    if (!source->OpenDecoder()) return nullptr;
    if (source->IsMpeg()) return TMpegSource::Open(source->ReleaseInput());
    return source;
}

bool TFileSource::OpenDecoder() {
    SF_VIRTUAL_IO io = VirtualIo();
    // The decoder keeps `this` as the `self` of its callbacks, so the object must stay at one
    // address until sf_close.
    FFile = sf_open_virtual(&io, SFM_READ, &FInfo, this);
    if (FFile == nullptr) return false;
    // A refusal here leaves FFile open; the destructor closes it when Open drops the source.
    if (FInfo.channels < 1 || FInfo.samplerate < 1 || FInfo.frames < 0) return false;
    // MPEG audio needs no block or format here, since Open takes the input back and discards this
    // source.
    if (IsMpeg()) return true;
    // Decoders of floating-point data would otherwise wrap over-loud samples around.
    sf_command(FFile, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    const auto frames = static_cast<std::uint64_t>(FInfo.frames);
    // A length libsndfile cannot tell comes as a huge count; it is reported as unknown.
    const bool lengthKnown = frames < (std::uint64_t(1) << 40);
    FBlock.resize(kBlockFrames * static_cast<std::size_t>(FInfo.channels));
    // Counts from 2^40 up, some 288 days at 44,100 Hz, are passed on as 0.
    return SetFormat(FInfo.samplerate, lengthKnown ? frames : 0);
}

bool TFileSource::IsMpeg() const {
    return (FInfo.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_MPEG;
}

std::unique_ptr<TMediaInput> TFileSource::ReleaseInput() {
    // The decoder goes before the input it reads through, and the null pointer keeps the
    // destructor from closing it a second time.
    sf_close(FFile);
    FFile = nullptr;
    return std::move(FInput);
}

std::size_t TFileSource::Decode(std::int16_t* out, std::size_t frames) {
    const auto channels = static_cast<std::size_t>(FInfo.channels);
    // For mono both sides read the same sample; with six channels, frame i takes samples 6i and 6i
    // + 1.
    const std::size_t right = channels == 1 ? 0 : 1;
    std::size_t done = 0;
    while (done < frames) {
        // FBlock holds 1024 frames, so a request for 2500 is read as 1024, 1024 and 452.
        const auto want = static_cast<sf_count_t>(std::min(kBlockFrames, frames - done));
        const auto got = static_cast<std::size_t>(std::max<sf_count_t>(sf_readf_short(FFile, FBlock.data(), want), 0));
        for (std::size_t i = 0; i < got; ++i) {
            out[2 * (done + i)] = FBlock[i * channels];
            out[2 * (done + i) + 1] = FBlock[i * channels + right];
        }
        done += got;
        // A short read does not end the loop, only one that yields nothing, and a negative result
        // counts as that too.
        if (got == 0) break;
    }
    return done;
}
