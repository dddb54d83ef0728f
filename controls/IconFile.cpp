// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "controls/IconFile.h"

#include <algorithm>
#include <map>

namespace {

// The size of a BITMAPINFOHEADER. EncodeImage writes it as the header's first field, and
// IconEntryBitCount accepts no other value.
constexpr int kHeaderSize = 40;

// The 16 colours of the standard 4-bit palette.
const uint32_t kStandard16[16] = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};

void Put16(std::string& out, uint16_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>(value >> 8);
}

void Put32(std::string& out, uint32_t value) {
    Put16(out, static_cast<uint16_t>(value & 0xFFFF));
    Put16(out, static_cast<uint16_t>(value >> 16));
}

// Reads up to four bytes, lowest first, by starting at the last one and shifting. It checks no
// bounds, so callers must know that at + size lies within the file.
uint32_t Get(const std::string& bytes, size_t at, int size) {
    uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) value = (value << 8) | static_cast<uint8_t>(bytes[at + i]);
    return value;
}

// Bitmap rows are padded to a multiple of four bytes: 17 pixels of 4 bits are 68 bits, which take
// 12 bytes.
int Stride(int width, int bits) {
    return ((width * bits + 31) / 32) * 4;
}

// The squared distance is enough, as it is only compared with others. The top byte, alpha, is
// ignored.
int ColourDistance(uint32_t a, uint32_t b) {
    const int dr = static_cast<int>((a >> 16) & 0xFF) - static_cast<int>((b >> 16) & 0xFF);
    const int dg = static_cast<int>((a >> 8) & 0xFF) - static_cast<int>((b >> 8) & 0xFF);
    const int db = static_cast<int>(a & 0xFF) - static_cast<int>(b & 0xFF);
    return dr * dr + dg * dg + db * db;
}

std::vector<uint32_t> PaletteFor(const TIconImage& image) {
    const size_t size = static_cast<size_t>(1) << image.BitCount;
    if (image.BitCount == 4) return {std::begin(kStandard16), std::end(kStandard16)};
    std::vector<uint32_t> palette;
    // Colours are collected in order of appearance and without alpha, so transparent pixels add
    // theirs too.
    for (uint32_t pixel : image.Pixels) {
        const uint32_t rgb = pixel & 0xFFFFFF;
        if (std::find(palette.begin(), palette.end(), rgb) == palette.end()) palette.push_back(rgb);
    }
    if (palette.size() > size) {  // too many colours: a 6x6x6 cube with greys
        palette.clear();
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 6; ++g)
                for (int b = 0; b < 6; ++b) palette.push_back((r * 51u << 16) | (g * 51u << 8) | b * 51u);
        // The cube fills 216 of the 256 places; the greys 8, 14 and so on up to 242 fill the other
        // 40.
        for (uint32_t grey = 8; palette.size() < size; grey += 6) palette.push_back(grey * 0x010101u);
    }
    // The palette is padded with black to its full size because the header written by EncodeImage
    // gives 0 as its number of colours, which means all of them.
    palette.resize(size, 0);
    return palette;
}

// Only a strictly smaller distance replaces the best, so among equal colours the lowest index
// wins.
uint8_t NearestIndex(const std::vector<uint32_t>& palette, uint32_t pixel) {
    size_t best = 0;
    for (size_t i = 1; i < palette.size(); ++i)
        if (ColourDistance(palette[i], pixel) < ColourDistance(palette[best], pixel)) best = i;
    return static_cast<uint8_t>(best);
}

std::string EncodeImage(const TIconImage& image) {
    const int w = image.Width, h = image.Height, bits = image.BitCount;
    const std::vector<uint32_t> palette = bits <= 8 ? PaletteFor(image) : std::vector<uint32_t>();
    std::string out;
    Put32(out, kHeaderSize);
    Put32(out, static_cast<uint32_t>(w));
    // The height counts the colour rows and the mask rows together, hence the doubling;
    // DecodeIconEntry halves it again.
    Put32(out, static_cast<uint32_t>(h * 2));
    Put16(out, 1);
    Put16(out, static_cast<uint16_t>(bits));
    Put32(out, 0);
    Put32(out, static_cast<uint32_t>((Stride(w, bits) + Stride(w, 1)) * h));
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    for (uint32_t colour : palette) Put32(out, colour);
    // Bitmaps store the bottom row first, while Pixels starts at the top.
    for (int y = h - 1; y >= 0; --y) {
        std::string row;
        for (int x = 0; x < w; ++x) {
            const uint32_t pixel = image.Pixels[static_cast<size_t>(y * w + x)];
            if (bits == 32) {
                // Written low byte first, 0xAARRGGBB becomes the order blue, green, red, alpha
                // that the format wants.
                Put32(row, pixel);
            } else if (bits == 8) {
                row += static_cast<char>(NearestIndex(palette, pixel));
            } else {
                const uint8_t index = NearestIndex(palette, pixel);
                // Two pixels share a byte: the even one opens it in the high half, the odd one is
                // merged into the low half.
                if (x % 2 == 0) row += static_cast<char>(index << 4);
                else row.back() = static_cast<char>(row.back() | index);
            }
        }
        row.resize(static_cast<size_t>(Stride(w, bits)), '\0');
        out += row;
    }
    // A set mask bit means transparent, here an alpha below 0x80. The leftmost pixel has the
    // highest bit: x = 10 sets 0x20 in byte 1.
    for (int y = h - 1; y >= 0; --y) {
        std::string row(static_cast<size_t>(Stride(w, 1)), '\0');
        for (int x = 0; x < w; ++x)
            if ((image.Pixels[static_cast<size_t>(y * w + x)] >> 24) < 0x80)
                row[static_cast<size_t>(x / 8)] = static_cast<char>(row[static_cast<size_t>(x / 8)] | (0x80 >> (x % 8)));
        out += row;
    }
    return out;
}

}  // namespace

std::string EncodeIcon(const std::vector<TIconImage>& images) {
    std::string directory, data;
    Put16(directory, 0);
    Put16(directory, 1);
    Put16(directory, static_cast<uint16_t>(images.size()));
    // Image data follows the 6-byte header and all 16-byte entries, so with two images the first
    // begins at 38. Each later offset adds the data gathered so far, which is why the entry is
    // written before data grows.
    const size_t dataStart = 6 + 16 * images.size();
    for (const TIconImage& image : images) {
        const std::string encoded = EncodeImage(image);
        // The size fields are one byte wide, so 256 is stored as 0; ReadIconDirectory turns it
        // back.
        directory += static_cast<char>(image.Width >= 256 ? 0 : image.Width);
        directory += static_cast<char>(image.Height >= 256 ? 0 : image.Height);
        directory += static_cast<char>(image.BitCount == 4 ? 16 : 0);
        directory += '\0';
        Put16(directory, 1);
        Put16(directory, static_cast<uint16_t>(image.BitCount));
        Put32(directory, static_cast<uint32_t>(encoded.size()));
        Put32(directory, static_cast<uint32_t>(dataStart + data.size()));
        data += encoded;
    }
    return directory + data;
}

std::vector<TIconDirEntry> ReadIconDirectory(const std::string& file) {
    // Type 1 marks an icon file. Only the directory itself is measured here; the offsets of the
    // images are checked when an entry is read.
    if (file.size() < 6 || Get(file, 0, 2) != 0 || Get(file, 2, 2) != 1) return {};
    const size_t count = Get(file, 4, 2);
    if (file.size() < 6 + 16 * count) return {};
    std::vector<TIconDirEntry> entries;
    for (size_t i = 0; i < count; ++i) {
        const size_t at = 6 + 16 * i;
        const int width = static_cast<uint8_t>(file[at]);
        const int height = static_cast<uint8_t>(file[at + 1]);
        entries.push_back({width ? width : 256, height ? height : 256, static_cast<int>(Get(file, at + 6, 2)),
                           Get(file, at + 8, 4), Get(file, at + 12, 4)});
    }
    return entries;
}

int IconEntryBitCount(const std::string& file, const TIconDirEntry& entry) {
    // Adding in 64 bits keeps a large offset from wrapping. An entry that holds a PNG starts with
    // other bytes than the header size and so yields 0 below.
    if (entry.Offset + static_cast<uint64_t>(kHeaderSize) > file.size() || entry.Size < kHeaderSize) return 0;
    if (Get(file, entry.Offset, 4) != kHeaderSize) return 0;
    return static_cast<int>(Get(file, entry.Offset + 14, 2));
}

TIconImage DecodeIconEntry(const std::string& file, const TIconDirEntry& entry) {
    const int bits = IconEntryBitCount(file, entry);
    if (bits != 4 && bits != 8 && bits != 24 && bits != 32) return {};
    const int w = static_cast<int>(Get(file, entry.Offset + 4, 4));
    const int h = static_cast<int>(Get(file, entry.Offset + 8, 4)) / 2;
    if (w <= 0 || h <= 0 || w > 256 || h > 256) return {};
    const uint32_t coloursUsed = Get(file, entry.Offset + 32, 4);
    // A colour count of 0 stands for the full palette, 16 or 256 entries.
    const size_t paletteSize = bits <= 8 ? (coloursUsed ? coloursUsed : 1u << bits) : 0;
    const size_t paletteAt = entry.Offset + kHeaderSize;
    const size_t pixelsAt = paletteAt + paletteSize * 4;
    const size_t maskAt = pixelsAt + static_cast<size_t>(Stride(w, bits) * h);
    // Palette, pixels and mask lie one after another, so checking the end of the mask covers the
    // reads in both loops below. An image without a mask is refused, even at 32 bits.
    if (maskAt + static_cast<size_t>(Stride(w, 1) * h) > file.size()) return {};

    TIconImage image{w, h, bits, std::vector<uint32_t>(static_cast<size_t>(w * h))};
    bool anyAlpha = false;
    for (int y = 0; y < h; ++y) {
        const size_t row = pixelsAt + static_cast<size_t>(Stride(w, bits) * (h - 1 - y));
        for (int x = 0; x < w; ++x) {
            uint32_t pixel = 0;
            if (bits == 32) pixel = Get(file, row + static_cast<size_t>(x) * 4, 4);
            else if (bits == 24) pixel = Get(file, row + static_cast<size_t>(x) * 3, 3) | 0xFF000000u;
            else {
                // At 4 bits, x = 5 reads byte 2 and takes its low half. An index beyond the
                // palette becomes black.
                const uint8_t byte = static_cast<uint8_t>(file[row + static_cast<size_t>(x * bits / 8)]);
                const size_t index = bits == 8 ? byte : (x % 2 == 0 ? byte >> 4 : byte & 0x0F);
                pixel = (index < paletteSize ? Get(file, paletteAt + index * 4, 3) : 0) | 0xFF000000u;
            }
            // One pixel with alpha is enough to make the whole image use its own alpha instead of
            // the mask.
            anyAlpha = anyAlpha || (bits == 32 && (pixel >> 24) != 0);
            image.Pixels[static_cast<size_t>(y * w + x)] = pixel;
        }
    }
    // 32-bit images carry their own alpha; the others, and 32-bit ones
    // without any alpha, take their transparency from the mask.
    if (bits == 32 && anyAlpha) return image;
    for (int y = 0; y < h; ++y) {
        const size_t row = maskAt + static_cast<size_t>(Stride(w, 1) * (h - 1 - y));
        for (int x = 0; x < w; ++x) {
            uint32_t& pixel = image.Pixels[static_cast<size_t>(y * w + x)];
            const bool transparent = static_cast<uint8_t>(file[row + static_cast<size_t>(x / 8)]) & (0x80 >> (x % 8));
            // Transparent pixels lose their colour as well. The others are forced opaque, which
            // 32-bit images with an alpha of zero throughout need in order to show at all.
            pixel = transparent ? 0 : (pixel | 0xFF000000u);
        }
    }
    return image;
}
