// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "GuiHelpers.h"
#include "TestHelpers.h"
#include "app/mGraphics.h"
#include "controls/FXImageList.h"
#include "controls/GPanel.h"
#include "controls/IconFile.h"
#include "fixtures/UmodWriter.h"
#include "platform/Exception.h"

#include <QImage>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

Rgb At(const QImage& image, int x, int y) {
    const QColor colour = image.pixelColor(x, y);
    return {colour.red(), colour.green(), colour.blue()};
}

QImage Paint(TGPanel& panel, int width, int height) {
    panel.SetBevels(TBevelCut::None, TBevelCut::None);
    panel.resize(width, height);
    return panel.grab().toImage();
}

TEST(GPanel, AHeaderPanelPaintsOneRowPerShade) {
    TGPanel panel;
    panel.SetColor_1(QColor(165, 190, 230));
    panel.SetColor_2(QColor(117, 151, 206));
    panel.SetHorizontal(false);
    const QImage image = Paint(panel, 50, 21);
    EXPECT_EQ(At(image, 10, 0), (Rgb{165, 190, 230}));
    EXPECT_EQ(At(image, 10, 20), (Rgb{120, 153, 208}));
    EXPECT_EQ(At(image, 49, 20), (Rgb{120, 153, 208}));
}

TEST(GPanel, AWidePanelPaintsBandsOfEqualWidth) {
    TGPanel panel;
    panel.SetColor_1(Qt::black);
    panel.SetColor_2(Qt::white);
    const QImage image = Paint(panel, 1000, 5);
    EXPECT_EQ(GradientBands(Qt::black, Qt::white, 1000).size(), 251u);  // 250 bands and an empty rest
    EXPECT_EQ(At(image, 3, 2), (Rgb{0, 0, 0}));
    EXPECT_EQ(At(image, 4, 2), (Rgb{1, 1, 1}));
    EXPECT_EQ(At(image, 7, 2), (Rgb{1, 1, 1}));
    EXPECT_EQ(At(image, 996, 2), (Rgb{253, 253, 253}));
    EXPECT_EQ(At(image, 999, 2), (Rgb{253, 253, 253}));
}

TEST(GPanel, PercentSplitsTheExtentBetweenTwoGradients) {
    TGPanel panel;
    panel.SetColor_1(QColor(0, 0, 0));
    panel.SetColor_2(QColor(200, 0, 0));
    panel.SetColor_3(QColor(200, 0, 200));
    panel.SetPercent(30);
    const QImage split = Paint(panel, 200, 4);
    EXPECT_EQ(At(split, 59, 1).b, 0);    // still the first gradient
    EXPECT_EQ(At(split, 60, 1), (Rgb{200, 0, 0}));  // the second starts at its first colour
    EXPECT_GT(At(split, 199, 1).b, 190);

    panel.SetPercent(0);
    EXPECT_EQ(panel.Percent(), 1);
    const QImage narrow = Paint(panel, 200, 4);
    EXPECT_EQ(At(narrow, 2, 1), (Rgb{200, 0, 0}));
    panel.SetPercent(250);
    EXPECT_EQ(panel.Percent(), 100);
}

TEST(GPanel, EqualColoursPaintAPlainPanel) {
    TGPanel panel;
    panel.SetColor_1(QColor(10, 20, 30));
    panel.SetColor_2(QColor(10, 20, 30));
    const QImage image = Paint(panel, 40, 10);
    const QColor background = panel.palette().color(QPalette::Window);
    EXPECT_EQ(At(image, 20, 5), (Rgb{background.red(), background.green(), background.blue()}));
}

// A 16 by 16 icon of one colour stored at the given depth.
TIconImage Solid(int bitCount, uint32_t rgb, int size = 16) {
    return {size, size, bitCount, std::vector<uint32_t>(static_cast<size_t>(size * size), 0xFF000000u | rgb)};
}

class IconList : public ::testing::Test {
protected:
    void SetUp() override {
        // Each depth in its own colour, so the chosen entry shows.
        WriteBytes(FFolder / "TEST.ico", EncodeIcon({Solid(32, 0x00FF00, 32), Solid(4, 0xFF0000), Solid(8, 0x0000FF),
                                                    Solid(32, 0xFFFF00)}));
    }
    QRgb Added(int displayBits, int controlsMajor) {
        TFXImageList list("FXImageList1");
        list.Initialize(displayBits, controlsMajor);
        const int index = list.AddIconFromResource(QString::fromStdString(FFolder.Path()), "TEST");
        return index < 0 ? 0 : list.Image(index).toImage().pixel(8, 8) & 0xFFFFFF;
    }
    TTestFolder FFolder;
};

TEST_F(IconList, ChoosesTheEntryByTheDisplaysDepth) {
    EXPECT_EQ(Added(24, 6), 0x0000FFu);  // prefers 24 bits: the 8-bit entry is the best not above it
    EXPECT_EQ(Added(32, 6), 0xFFFF00u);  // 32-bit list: the 32-bit entry
    EXPECT_EQ(Added(32, 5), 0x0000FFu);  // an old controls library: a 24-bit list
    EXPECT_EQ(Added(8, 6), 0xFF0000u);   // 256 colours prefer 4-bit icons
}

TEST_F(IconList, DepthsFollowTheDisplay) {
    TFXImageList list("FXImageList1");
    const int cases[][4] = {{32, 6, 32, 32}, {32, 5, 24, 24}, {24, 6, 24, 24}, {16, 6, 24, 24},
                            {15, 6, 24, 15}, {8, 6, 24, 4},   {1, 6, 24, 4},   {30, 6, 24, 24}};
    for (const auto& c : cases) {
        list.Initialize(c[0], c[1]);
        EXPECT_EQ(list.ListDepth, c[2]) << c[0];
        EXPECT_EQ(list.IconDepth, c[3]) << c[0];
    }
}

// Run on an X display of depth 24 as well, by the desktop tests.
TEST(ScreenDepth, TheListFollowsTheScreensBitsPerPixel) {
    TFXImageList list("FXImageList1");
    list.Initialize();
    EXPECT_EQ(list.DisplayDepth, 32);
    EXPECT_EQ(list.IconDepth, 32);
}

TEST_F(IconList, MissingIconsAddNothingAndAnUninitialisedListNamesItself) {
    TFXImageList list("FXImageList1");
    try {
        list.AddIconFromResource(QString::fromStdString(FFolder.Path()), "TEST");
        FAIL();
    } catch (const Exception& error) {
        EXPECT_STREQ(error.what(), "FXImageList1: TFXImageList has not been Initialized.");
    }
    list.Initialize(24, 6);
    EXPECT_EQ(list.AddIconFromResource(QString::fromStdString(FFolder.Path()), "MISSING"), -1);
    WriteBytes(FFolder / "BIG.ico", EncodeIcon({Solid(32, 0x123456, 32)}));
    EXPECT_EQ(list.AddIconFromResource(QString::fromStdString(FFolder.Path()), "BIG"), -1);
    EXPECT_EQ(list.Count(), 0);
}

// A real bold face has heavier strokes; a regular one drawn at bold widths
// takes no more ink than the regular text.
TEST(Fonts, BoldTextIsDrawnHeavier) {
    for (int size : {11, 15}) {
        const QString sample = "TarnwickSample.umod Folders";
        EXPECT_GT(InkOf(TahomaFont(size, true), sample), InkOf(TahomaFont(size), sample) * 13 / 10) << size;
    }
}

TEST(IconFile, KeepsTransparencyThroughTheMask) {
    TIconImage image = Solid(8, 0x336699);
    image.Pixels[0] = 0;  // transparent corner
    const std::string file = EncodeIcon({image});
    const auto entries = ReadIconDirectory(file);
    ASSERT_EQ(entries.size(), 1u);
    const TIconImage decoded = DecodeIconEntry(file, entries[0]);
    EXPECT_EQ(decoded.Pixels[0] >> 24, 0u);
    EXPECT_EQ(decoded.Pixels[1], 0xFF336699u);
}

}  // namespace
