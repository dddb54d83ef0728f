// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "controls/BitmapFile.h"
#include "fixtures/BmpWriter.h"
#include "platform/Exception.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::HasSubstr;

namespace {

// Runs DecodeBitmap over good and spoiled bitmaps. The first test decodes the cases of BmpCases
// and compares size and pixels with the expected ones; the second expects an Exception for each
// spoiled file. Broken builds a small file in memory and lets a lambda change its fields before
// Bytes() turns them into file content, so a case differs from the others just in what it names.
TEST(BitmapFile, DecodesEveryDepthAndForm) {
    for (const TBmpCase& bitmap : BmpCases()) {
        SCOPED_TRACE(bitmap.Name);
        const TBitmapImage image = DecodeBitmap(bitmap.File.Bytes());
        EXPECT_EQ(image.Width, bitmap.File.Width);
        // A bitmap's height may be negative, which marks rows stored from the top down; the
        // decoded image reports its magnitude.
        EXPECT_EQ(image.Height, std::abs(bitmap.File.Height));
        EXPECT_EQ(image.Pixels, bitmap.Pixels);
    }
}

// Takes a plain function pointer, so the lambdas passed in cannot capture anything.
TBmpFile Broken(void (*spoil)(TBmpFile&)) {
    TBmpFile file;
    file.Width = 2;
    file.Height = 2;
    // Sixteen bytes fit two rows of two pixels both at 24 bits (6 bytes padded to 8 a row) and at
    // 32 bits (8 bytes a row).
    file.Pixels = std::string(16, '\0');
    spoil(file);
    return file;
}

struct TBrokenCase {
    const char* Name;
    std::string Bytes;
    const char* Reason;
};

TEST(BitmapFile, SaysWhatIsWrongWithABrokenFile) {
    const TBrokenCase cases[] = {
        {"no BM", "XX" + TBmpFile().Bytes().substr(2), "does not begin with BM"},
        {"cut in the header", TBmpFile().Bytes().substr(0, 30), "the header is cut short"},
        {"unknown header", Broken([](TBmpFile& f) { f.HeaderSize = 8; }).Bytes(), "header size is unknown"},
        {"no width", Broken([](TBmpFile& f) { f.Width = 0; }).Bytes(), "width or height"},
        {"no height", Broken([](TBmpFile& f) { f.Height = 0; }).Bytes(), "width or height"},
        {"2 bits", Broken([](TBmpFile& f) { f.BitCount = 2; }).Bytes(), "2 bits per pixel are not supported"},
        {"RLE8 of 4 bits", Broken([](TBmpFile& f) { f.BitCount = 4; f.Compression = 1; }).Bytes(),
         "compression 1 with 4 bits"},
        {"embedded JPEG", Broken([](TBmpFile& f) { f.Compression = 4; }).Bytes(), "compression 4"},
        {"pixels cut short", Broken([](TBmpFile& f) { f.Pixels.resize(10); }).Bytes(), "pixel data are cut short"},
        {"colours cut short",
         Broken([](TBmpFile& f) { f.BitCount = 8; f.ColoursUsed = 256; f.Pixels.clear(); }).Bytes(),
         "colour table is cut short"},
        {"pixels past the end", Broken([](TBmpFile& f) { f.PixelOffset = 5000; }).Bytes(), "outside the file"},
        // Run-length code is short, so only the size keeps it from taking
        // gigabytes.
        {"too large", Broken([](TBmpFile& f) {
             // 60000 by 60000 is 3.6 billion pixels, asked for by two bytes: 0, 1 is the
             // run-length code for the end of the bitmap.
             f.Width = 60000; f.Height = 60000; f.BitCount = 8; f.Compression = 1; f.Pixels = {0, 1};
         }).Bytes(), "too large"},
        // Two bytes of code would otherwise take 64 MiB.
        {"too large for its code", Broken([](TBmpFile& f) {
             // 4096 by 4096 is 16,777,216 pixels, which at four bytes each make the 64 MiB.
             f.Width = 4096; f.Height = 4096; f.BitCount = 8; f.Compression = 1; f.Colours = {0};
             f.Pixels = {0, 1};
         }).Bytes(), "too large"},
    };
    for (const TBrokenCase& broken : cases) {
        SCOPED_TRACE(broken.Name);
        try {
            DecodeBitmap(broken.Bytes);
            // Reached when decoding did not throw; the failure is recorded and the loop goes on to
            // the next case.
            ADD_FAILURE() << "decoded";
        } catch (const Exception& error) {
            EXPECT_THAT(error.what(), HasSubstr("not a valid Windows bitmap"));
            EXPECT_THAT(error.what(), HasSubstr(broken.Reason));
        }
    }
}

}  // namespace
