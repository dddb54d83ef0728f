// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "controls/BitmapFile.h"

#include "platform/Exception.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The information header starts right behind these bytes, and its field offsets below count from
// there: the width at offset 4 is byte 18 of the file.
constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t kInfoHeaderSize = 40;
// Full alpha in 0xAARRGGBB, or-ed onto colours that carry no alpha in the file.
constexpr uint32_t kOpaque = 0xFF000000;

// The numbers as the header stores them. Other values are kept as read until CheckHeader refuses
// them.
enum TCompression : uint32_t { bcRGB = 0, bcRLE8 = 1, bcRLE4 = 2, bcBitFields = 3, bcAlphaBitFields = 6 };

// The reason is a clause without a full stop, as it is set into a sentence. This never returns, so
// code after a failed check can rely on the check.
[[noreturn]] void Invalid(const std::string& reason) {
    throw Exception("The picture is not a valid Windows bitmap: " + reason + ".");
}

// Little-endian fields of the file; reading past its end is an error.
class TBytes {
public:
    explicit TBytes(const std::string& file) : FFile(file) {}
    size_t Size() const { return FFile.size(); }
    // The subtraction comes only after at is known to lie within the file, so it cannot wrap, and
    // no sum of large offsets can overflow. With 100 bytes, 20 from 90 on are refused because only
    // 10 are left.
    bool Has(uint64_t at, uint64_t count) const { return at <= FFile.size() && count <= FFile.size() - at; }
    // Goes from the highest byte down, shifting as it goes: the bytes 36 04 00 00 (hex) give
    // 0x0436. The size may be at most 4, or the first bytes would be shifted out.
    uint32_t Get(uint64_t at, int size, const char* what) const {
        if (!Has(at, static_cast<uint64_t>(size))) Invalid(std::string(what) + " is cut short");
        uint32_t value = 0;
        for (int i = size - 1; i >= 0; --i) value = (value << 8) | Byte(at + static_cast<uint64_t>(i));
        return value;
    }
    // Has no range check, to keep the pixel loops short; callers must have asked Has for the range
    // first.
    uint8_t Byte(uint64_t at) const { return static_cast<uint8_t>(FFile[at]); }

private:
    // Only a reference, so the string must outlive this reader.
    const std::string& FFile;
};

// One colour channel of a bit-field mask, widened to eight bits.
class TChannel {
public:
    TChannel() = default;
    // Finds the lowest set bit and counts the ones from there: 0x07E0 gives a shift of 5 and 6
    // bits. Counting stops at the first zero, so a mask is taken as one unbroken run.
    explicit TChannel(uint32_t mask) : FMask(mask) {
        // Zero has no set bit at which the search below could stop.
        if (mask == 0) return;
        while (!((mask >> FShift) & 1)) ++FShift;
        for (uint32_t bits = mask >> FShift; bits & 1; bits >>= 1) ++FBits;
    }
    bool Present() const { return FMask != 0; }
    // Scales so that the highest value becomes 255: of five bits, 31 gives 255 and 16 gives 16 *
    // 255 / 31 = 131. An absent channel gives 0, which also avoids a division by zero.
    uint32_t Of(uint32_t pixel) const {
        const uint32_t value = (pixel & FMask) >> FShift;
        if (FBits == 0) return 0;
        // Wide channels keep their top eight bits: 1023 of ten bits becomes 255.
        if (FBits >= 8) return (value >> (FBits - 8)) & 0xFF;
        return value * 255 / ((1u << FBits) - 1);
    }

private:
    uint32_t FMask = 0;
    int FShift = 0;
    int FBits = 0;
};

// The defaults matter: the OS/2 form has no compression, colour count or masks, and so counts as
// uncompressed with a full colour table.
struct THeader {
    uint32_t Size = 0;
    // Both sizes are 64 bits wide so that negating the height or multiplying the two cannot
    // overflow.
    int64_t Width = 0;
    int64_t Height = 0;  // rows stored bottom-up when positive
    int BitCount = 0;
    uint32_t Compression = bcRGB;
    uint32_t ColoursUsed = 0;
    uint32_t Masks[4] = {};  // red, green, blue, alpha
};

// The size field comes first and decides the form; a later field is read only where the header is
// long enough to hold it, and otherwise keeps its default.
THeader ReadHeader(const TBytes& bytes) {
    THeader header;
    const uint64_t at = kFileHeaderSize;
    header.Size = bytes.Get(at, 4, "the header");
    // 16 bytes are the least that still cover the bit count, at offsets 14 and 15.
    if (header.Size != kCoreHeaderSize && header.Size < 16) Invalid("the header size is unknown");
    if (!bytes.Has(at, header.Size)) Invalid("the header is cut short");
    if (header.Size == kCoreHeaderSize) {  // the OS/2 form: 16-bit sizes, always bottom-up
        header.Width = bytes.Get(at + 4, 2, "the header");
        header.Height = bytes.Get(at + 6, 2, "the header");
        header.BitCount = static_cast<int>(bytes.Get(at + 10, 2, "the header"));
        return header;
    }
    // Read as signed, since a negative height marks a top-down picture.
    header.Width = static_cast<int32_t>(bytes.Get(at + 4, 4, "the header"));
    header.Height = static_cast<int32_t>(bytes.Get(at + 8, 4, "the header"));
    header.BitCount = static_cast<int>(bytes.Get(at + 14, 2, "the header"));
    if (header.Size >= 20) header.Compression = bytes.Get(at + 16, 4, "the header");
    if (header.Size >= 36) header.ColoursUsed = bytes.Get(at + 32, 4, "the header");
    // The masks follow a plain Windows header, or are part of a longer one.
    const bool bitFields = header.Compression == bcBitFields || header.Compression == bcAlphaBitFields;
    const int maskCount = header.Compression == bcAlphaBitFields ? 4 : 3;
    if (bitFields) {
        // Either way the masks begin at byte 54 of the file, 14 + 40.
        const uint64_t masks = header.Size == kInfoHeaderSize ? at + kInfoHeaderSize : at + 40;
        for (int i = 0; i < maskCount; ++i) header.Masks[i] = bytes.Get(masks + 4u * i, 4, "the colour masks");
        // A header this long has an alpha mask of its own at offsets 52 to 55, which counts even
        // when the compression names only three masks.
        if (header.Size >= 56) header.Masks[3] = bytes.Get(at + 52, 4, "the colour masks");
    }
    return header;
}

// Where the masks of a plain Windows header end, which is where its colour
// table starts.
uint64_t ColourTableStart(const THeader& header) {
    uint64_t start = kFileHeaderSize + header.Size;
    if (header.Size == kInfoHeaderSize && header.Compression == bcBitFields) start += 12;
    if (header.Size == kInfoHeaderSize && header.Compression == bcAlphaBitFields) start += 16;
    return start;
}

// Must run before the canvas is made and the rows are decoded: they rely on a positive width, a
// bounded pixel count and a known depth.
void CheckHeader(const THeader& header) {
    if (header.Width <= 0 || header.Height == 0) Invalid("its width or height is zero or less");
    // The largest product, about 2^31 times 2^31, still fits into 64 bits.
    if (header.Width * std::llabs(header.Height) > MAX_BITMAP_PIXELS) Invalid("the picture is too large");
    switch (header.BitCount) {
        case 1: case 4: case 8: case 16: case 24: case 32: break;
        default: Invalid(std::to_string(header.BitCount) + " bits per pixel are not supported");
    }
    // Each run-length form goes with one depth only, and masks only with the depths that store
    // colours as whole 16- or 32-bit numbers.
    const bool supported =
        header.Compression == bcRGB || (header.Compression == bcRLE8 && header.BitCount == 8) ||
        (header.Compression == bcRLE4 && header.BitCount == 4) ||
        ((header.Compression == bcBitFields || header.Compression == bcAlphaBitFields) &&
         (header.BitCount == 16 || header.BitCount == 32));
    if (!supported)
        Invalid("compression " + std::to_string(header.Compression) + " with " + std::to_string(header.BitCount) +
                " bits per pixel is not supported");
}

// Deeper pictures hold their colours directly and get an empty table, which makes every index
// black.
std::vector<uint32_t> ReadColourTable(const TBytes& bytes, const THeader& header) {
    if (header.BitCount > 8) return {};
    const uint32_t most = 1u << header.BitCount;
    // Zero stands for a full table, and a larger count is cut to what the index can reach: at 4
    // bits, both 0 and 20 give 16.
    const uint32_t count = header.ColoursUsed == 0 ? most : std::min(header.ColoursUsed, most);
    // OS/2 entries have three bytes; the others have a fourth, which is stepped over and not read
    // as alpha.
    const int entrySize = header.Size == kCoreHeaderSize ? 3 : 4;
    const uint64_t start = ColourTableStart(header);
    std::vector<uint32_t> colours(count);
    for (uint32_t i = 0; i < count; ++i)
        colours[i] = kOpaque | bytes.Get(start + static_cast<uint64_t>(i) * entrySize, 3, "the colour table");
    return colours;
}

// The picture being filled, with the rows in the order the file stores them.
class TCanvas {
public:
    // Fills the picture with the first colour, which is what run-length code leaves in skipped
    // pixels. FColours is already set when the body asks for Colour(0).
    TCanvas(const THeader& header, std::vector<uint32_t> colours)
        : FTopDown(header.Height < 0), FColours(std::move(colours)) {
        FImage.Width = static_cast<int>(header.Width);
        FImage.Height = static_cast<int>(std::llabs(header.Height));
        FImage.Pixels.assign(static_cast<size_t>(FImage.Width) * FImage.Height, Colour(0));
    }
    int Width() const { return FImage.Width; }
    int Height() const { return FImage.Height; }
    // An index beyond the colour table is black.
    uint32_t Colour(uint32_t index) const { return index < FColours.size() ? FColours[index] : kOpaque; }
    // Drops whatever falls outside the picture, so run-length code may run past an edge without
    // being checked at each step.
    void Put(int64_t x, int64_t storedRow, uint32_t colour) {
        if (x < 0 || x >= FImage.Width || storedRow < 0 || storedRow >= FImage.Height) return;
        // In a bottom-up picture of 10 rows, stored row 0 becomes row 9.
        const int64_t y = FTopDown ? storedRow : FImage.Height - 1 - storedRow;
        FImage.Pixels[static_cast<size_t>(y * FImage.Width + x)] = colour;
    }
    // Moves the pixels out, so it must be the last call on the canvas.
    TBitmapImage Take() { return std::move(FImage); }

private:
    bool FTopDown;
    std::vector<uint32_t> FColours;
    TBitmapImage FImage;
};

// Masks for the forms without bit fields: 5-5-5 for 16 bits, 8-8-8 for 32.
void DefaultMasks(THeader& header) {
    // Bit-field pictures keep the masks read from the file.
    if (header.Compression != bcRGB) return;
    if (header.BitCount == 16) {
        header.Masks[0] = 0x7C00; header.Masks[1] = 0x03E0; header.Masks[2] = 0x001F;
    } else if (header.BitCount == 32) {
        header.Masks[0] = 0xFF0000; header.Masks[1] = 0x00FF00; header.Masks[2] = 0x0000FF;
    }
    // Without an alpha mask DecodeRows makes each pixel opaque, whatever the spare bits hold.
    header.Masks[3] = 0;
}

// Checks the whole extent of the pixel data once, so that single bytes can then be read unchecked.
void DecodeRows(const TBytes& bytes, uint64_t offset, const THeader& header, TCanvas& canvas) {
    const int bits = header.BitCount;
    const uint64_t rowBits = static_cast<uint64_t>(canvas.Width()) * bits;
    // Rows are padded to whole groups of four bytes: 5 pixels of 24 bits are 120 bits or 15 bytes,
    // and take 16.
    const uint64_t stride = (rowBits + 31) / 32 * 4;
    // The last row may lack its padding.
    const uint64_t needed = stride * (canvas.Height() - 1) + (rowBits + 7) / 8;
    if (!bytes.Has(offset, needed)) Invalid("the pixel data are cut short");
    const TChannel red(header.Masks[0]), green(header.Masks[1]), blue(header.Masks[2]), alpha(header.Masks[3]);
    for (int row = 0; row < canvas.Height(); ++row) {
        const uint64_t start = offset + stride * row;
        for (int x = 0; x < canvas.Width(); ++x) {
            uint32_t colour = 0;
            if (bits <= 8) {
                const uint64_t bit = static_cast<uint64_t>(x) * bits;
                const uint32_t byte = bytes.Byte(start + bit / 8);
                // The leftmost pixel sits in the highest bits. At 4 bits, pixel 3 starts at bit
                // 12, so it is in byte 1 with a shift of 8 - 4 - 4 = 0, the low half.
                colour = canvas.Colour((byte >> (8 - bits - bit % 8)) & ((1u << bits) - 1));
            } else if (bits == 24) {
                const uint64_t at = start + static_cast<uint64_t>(x) * 3;
                // The file stores blue first, then green and red.
                colour = kOpaque | (bytes.Byte(at + 2) << 16) | (bytes.Byte(at + 1) << 8) | bytes.Byte(at);
            } else {
                const uint32_t pixel = bytes.Get(start + static_cast<uint64_t>(x) * (bits / 8), bits / 8, "a row");
                const uint32_t a = alpha.Present() ? alpha.Of(pixel) : 0xFF;
                colour = (a << 24) | (red.Of(pixel) << 16) | (green.Of(pixel) << 8) | blue.Of(pixel);
            }
            canvas.Put(x, row, colour);
        }
    }
}

// Run-length code: pairs of a count and a colour index, or a zero and an
// escape (end of row, end of picture, a jump, or a literal run padded to an
// even number of bytes). Skipped pixels keep the first colour of the table,
// and code that ends without its end mark ends the picture there.
void DecodeRunLength(const TBytes& bytes, uint64_t at, const THeader& header, TCanvas& canvas) {
    const bool four = header.Compression == bcRLE4;
    // In the 4-bit form a byte holds two indices, the high half first, and a run alternates
    // between them: count 5 with 0x1A gives 1, 10, 1, 10, 1.
    const auto indexOf = [four](uint8_t byte, int64_t i) -> uint32_t {
        if (!four) return byte;
        return i % 2 == 0 ? byte >> 4 : byte & 0x0F;
    };
    int64_t x = 0, row = 0;
    while (bytes.Has(at, 2) && row < canvas.Height()) {
        const uint8_t count = bytes.Byte(at), value = bytes.Byte(at + 1);
        at += 2;
        if (count > 0) {
            for (int64_t i = 0; i < count; ++i) canvas.Put(x++, row, canvas.Colour(indexOf(value, i)));
        } else if (value == 0) {
            x = 0;
            ++row;
        } else if (value == 1) {
            return;
        } else if (value == 2) {
            if (!bytes.Has(at, 2)) return;
            // The bytes are unsigned, so a jump goes only forwards: right, and on to later stored
            // rows.
            x += bytes.Byte(at);
            row += bytes.Byte(at + 1);
            at += 2;
        } else {
            // Five literal 4-bit pixels take 3 bytes; the step after the loop then adds one byte
            // of padding, 4 in all.
            const uint64_t length = four ? (value + 1u) / 2 : value;
            if (!bytes.Has(at, length)) return;
            for (int64_t i = 0; i < value; ++i)
                canvas.Put(x++, row, canvas.Colour(indexOf(bytes.Byte(at + (four ? i / 2 : i)), i)));
            at += length + length % 2;
        }
    }
}

}  // namespace

// The order counts: the header is checked before its sizes are used, and the masks are filled in
// before the rows are decoded.
TBitmapImage DecodeBitmap(const std::string& file) {
    const TBytes bytes(file);
    if (file.size() < kFileHeaderSize || file.compare(0, 2, "BM") != 0) Invalid("it does not begin with BM");
    THeader header = ReadHeader(bytes);
    CheckHeader(header);
    DefaultMasks(header);
    TCanvas canvas(header, ReadColourTable(bytes, header));
    const uint64_t offset = bytes.Get(10, 4, "the file header");
    // An offset right at the end passes here. DecodeRows then refuses the file, while run-length
    // code counts as empty and leaves the picture in its first colour.
    if (offset > bytes.Size()) Invalid("the pixel data lie outside the file");
    if (header.Compression == bcRLE4 || header.Compression == bcRLE8)
        DecodeRunLength(bytes, offset, header, canvas);
    else
        DecodeRows(bytes, offset, header, canvas);
    return canvas.Take();
}
