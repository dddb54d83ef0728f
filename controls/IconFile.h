// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Windows icon files (.ico): a directory of images, each a bitmap of 4, 8,
// 24 or 32 bits per pixel followed by a one-bit transparency mask.

// One image as 0xAARRGGBB pixels, top row first; BitCount is how it is stored.
struct TIconImage {
    int Width = 0;
    int Height = 0;
    int BitCount = 32;
    std::vector<uint32_t> Pixels;
};

struct TIconDirEntry {
    int Width = 0;   // 0 in the file means 256
    int Height = 0;
    int BitCount = 0;
    uint32_t Size = 0;
    uint32_t Offset = 0;
};

// Writes the images; 4- and 8-bit images get a palette of their colours
// (nearest standard colours when there are too many).
std::string EncodeIcon(const std::vector<TIconImage>& images);

// The directory entries; empty for anything that is not an icon file.
std::vector<TIconDirEntry> ReadIconDirectory(const std::string& file);
// The bit count in the bitmap header of an entry's image, or 0 when the
// image cannot be read.
int IconEntryBitCount(const std::string& file, const TIconDirEntry& entry);
// The entry's image with its mask applied; empty when it cannot be read.
TIconImage DecodeIconEntry(const std::string& file, const TIconDirEntry& entry);
