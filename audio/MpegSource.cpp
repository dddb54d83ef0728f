// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "audio/MpegSource.h"

#include <algorithm>
#include <cstdio>

namespace {

// Feeds libmpg123 from a media input through read and seek callbacks and hands out 16-bit stereo
// frames at the audio's own rate. OpenDecoder installs the callbacks, learns the format and scans
// for the length; Decode then pulls frames until the data end or the rate changes. The callbacks
// share one position and a read-ahead window, which serves the decoder's many small reads.
constexpr std::size_t kReadAheadBytes = 64 * 1024;

}  // namespace

TMpegSource::TMpegSource(std::unique_ptr<TMediaInput> input, TMpegDecoder decoder)
    : FInput(std::move(input)), FDecoder(std::move(decoder)) {}

std::unique_ptr<TMpegSource> TMpegSource::Open(std::unique_ptr<TMediaInput> input) {
    TMpegDecoder decoder = NewMpegDecoder();
    if (!input || !decoder) return nullptr;
    std::unique_ptr<TMpegSource> source(new TMpegSource(std::move(input), std::move(decoder)));
    if (!source->OpenDecoder()) return nullptr;
    return source;
}

bool TMpegSource::OpenDecoder() {
    mpg123_handle* mh = FDecoder.get();
    int channels = 0;
    int encoding = 0;
    // The callbacks must be in place before the handle is opened with `this` as their argument.
    // The source therefore has to stay at one address, which Open ensures by creating it on the
    // heap first.
    if (mpg123_replace_reader_handle(mh, &TMpegSource::ReadInput, &TMpegSource::SeekInput, nullptr) != MPG123_OK ||
        mpg123_open_handle(mh, this) != MPG123_OK || mpg123_getformat(mh, &FRate, &channels, &encoding) != MPG123_OK)
        return false;
    // The scan reads every frame header and returns to the start.
    if (mpg123_scan(mh) != MPG123_OK) return false;
    // Negative when the library cannot tell the length, which is passed on as 0.
    const off_t samples = mpg123_length(mh);
    return SetFormat(FRate, samples > 0 ? static_cast<std::uint64_t>(samples) : 0);
}

ssize_t TMpegSource::ReadInput(void* self, void* buffer, size_t count) {
    auto* source = static_cast<TMpegSource*>(self);
    std::vector<std::uint8_t>& ahead = source->FAhead;
    const std::uint64_t position = source->FPosition;
    // The window must hold the whole request. With 65,536 bytes from 0, a read of 100 at 65,500
    // would reach 65,600, so the window is refilled from 65,500.
    if (position < source->FAheadStart || position + count > source->FAheadStart + ahead.size()) {
        ahead.resize(std::max(count, kReadAheadBytes));
        ahead.resize(source->FInput->ReadAt(position, ahead.data(), ahead.size()));
        source->FAheadStart = position;
    }
    const auto offset = static_cast<std::size_t>(position - source->FAheadStart);
    // Less than asked for only at the end of the input, where 0 tells the decoder that the data
    // are over.
    const std::size_t got = std::min(count, ahead.size() - offset);
    std::copy_n(ahead.data() + offset, got, static_cast<std::uint8_t*>(buffer));
    source->FPosition += got;
    return static_cast<ssize_t>(got);
}

off_t TMpegSource::SeekInput(void* self, off_t offset, int whence) {
    auto* source = static_cast<TMpegSource*>(self);
    const auto size = static_cast<off_t>(source->FInput->Size());
    const off_t base = whence == SEEK_CUR ? static_cast<off_t>(source->FPosition) : whence == SEEK_END ? size : 0;
    if (base + offset < 0 || base + offset > size) return -1;
    // Only the position moves; the next ReadInput decides whether the window still covers it.
    source->FPosition = static_cast<std::uint64_t>(base + offset);
    return base + offset;
}

std::size_t TMpegSource::Decode(std::int16_t* out, std::size_t frames) {
    std::size_t done = 0;
    while (done < frames && !FDone) {
        std::size_t bytes = 0;
        const int result = mpg123_read(FDecoder.get(), out + 2 * done, (frames - done) * 4, &bytes);
        // A frame is two 16-bit samples, 4 bytes. Bytes are counted before the result is examined,
        // because a call that reports the end or a new format may also have delivered audio.
        done += bytes / 4;
        if (result == MPG123_NEW_FORMAT) {
            // Joined files of another rate would play at the wrong speed:
            // the file ends where its format changes.
            long rate = 0;
            int channels = 0;
            int encoding = 0;
            FDone = mpg123_getformat(FDecoder.get(), &rate, &channels, &encoding) != MPG123_OK || rate != FRate;
        } else if (result != MPG123_OK) {
            FDone = true;
        }
    }
    return done;
}
