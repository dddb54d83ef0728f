// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "audio/MediaInput.h"
#include "audio/MpegDecoder.h"
#include "audio/SampledSource.h"

#include <memory>
#include <vector>

// An MPEG audio file (MP1, MP2, MP3) decoded by libmpg123. Opening scans
// every frame header, so the length is exact also for a VBR file without a
// Xing or Info header, whose length could otherwise only be guessed from its
// first frame's bit rate.
class TMpegSource : public TSampledSource {
public:
    // Null when libmpg123 finds no MPEG audio in the bytes.
    static std::unique_ptr<TMpegSource> Open(std::unique_ptr<TMediaInput> input);

protected:
    std::size_t Decode(std::int16_t* out, std::size_t frames) override;

private:
    TMpegSource(std::unique_ptr<TMediaInput> input, TMpegDecoder decoder);
    bool OpenDecoder();

    static ssize_t ReadInput(void* self, void* buffer, size_t count);
    static off_t SeekInput(void* self, off_t offset, int whence);

    std::unique_ptr<TMediaInput> FInput;
    std::uint64_t FPosition = 0;
    // The decoder reads a frame header, then its body: a few hundred bytes a
    // call, which are served from bytes read ahead in larger pieces.
    std::vector<std::uint8_t> FAhead;
    std::uint64_t FAheadStart = 0;
    TMpegDecoder FDecoder;
    long FRate = 0;
    bool FDone = false;
};
