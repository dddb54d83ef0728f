// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Windows bitmap files (.bmp): 1, 4, 8, 16, 24 and 32 bits per pixel,
// uncompressed, run-length encoded (RLE4, RLE8) or with bit-field masks, in
// the Windows and the older OS/2 header forms, bottom-up or top-down.

// The picture as 0xAARRGGBB pixels, top row first.
struct TBitmapImage {
    int Width = 0;
    int Height = 0;
    std::vector<uint32_t> Pixels;
};

// Pictures larger than this are refused, so that a few bytes of run-length
// code cannot make the program reserve more than 32 MiB for the pixels (and
// as much again for the copy shown); 8 million pixels is far more than any
// installer logo has.
constexpr int64_t MAX_BITMAP_PIXELS = int64_t(1) << 23;

// Decodes a whole bitmap file. Anything that is not a bitmap this reader
// understands raises an Exception whose text says what is wrong.
TBitmapImage DecodeBitmap(const std::string& file);
