// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "controls/GPanel.h"

#include <QPainter>
#include <algorithm>
#include <cstdlib>

std::vector<TGradientBand> GradientBands(const QColor& c1, const QColor& c2, int extent) {
    const int dr = c2.red() - c1.red();
    const int dg = c2.green() - c1.green();
    const int db = c2.blue() - c1.blue();
    const int d = std::max({std::abs(dr), std::abs(dg), std::abs(db)});
    if (d == 0 || extent <= 0) return {};
    // A band is the extent divided by the largest channel difference, rounded up. A difference of
    // 100 over 250 pixels gives bands of 3 pixels and a count of 83. As size never exceeds extent,
    // count is at least 1 and can divide below.
    const int size = d < extent ? (d + extent - 1) / d : 1;
    const int count = extent / size;
    std::vector<TGradientBand> bands;
    // The loop runs once past count to cover the remainder: in that example band 83 starts at 249
    // and is 1 pixel long. When size divides extent exactly, the last band has length 0 and paints
    // nothing.
    for (int k = 0; k <= count; ++k) {
        const int start = k * size;
        const int length = std::min(size, extent - start);
        // The step is kept in hundredths and truncated twice, so the end colour may fall just
        // short of c2: 10000 / 83 is 120, and 120 * 83 / 100 gives 99, not 100.
        const auto step = [&](int base, int delta) { return base + ((delta * 100) / count * k) / 100; };
        bands.push_back({start, length,
                         QColor(step(c1.red(), dr), step(c1.green(), dg), step(c1.blue(), db))});
    }
    return bands;
}

// Color_1 starts as the palette's button colour, read once here; later palette changes do not
// alter it. The opaque attribute stops Qt from erasing first, so paintEvent has to cover the whole
// widget itself.
TGPanel::TGPanel(QWidget* parent) : QWidget(parent), FColor1(palette().color(QPalette::Button)) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TGPanel::SetActive(bool active) {
    FActive = active;
    update();
}

void TGPanel::SetColor_1(const QColor& colour) {
    FColor1 = colour;
    update();
}

void TGPanel::SetColor_2(const QColor& colour) {
    FColor2 = colour;
    update();
}

void TGPanel::SetColor_3(const QColor& colour) {
    FColor3 = colour;
    update();
}

void TGPanel::SetHorizontal(bool horizontal) {
    FHorizontal = horizontal;
    update();
}

void TGPanel::SetPercent(int percent) {
    // 100 is the value that makes PaintGradient draw a single gradient and leave Color_3 unused.
    FPercent = std::clamp(percent, 1, 100);
    update();
}

void TGPanel::SetBevels(TBevelCut inner, TBevelCut outer, int width) {
    FBevelInner = inner;
    FBevelOuter = outer;
    FBevelWidth = width;
    update();
}

// Counts the width once for each bevel that is not None, as the loop in paintEvent does with
// inset; change the two together.
int TGPanel::BevelExtent() const {
    return (FBevelInner != TBevelCut::None ? FBevelWidth : 0) + (FBevelOuter != TBevelCut::None ? FBevelWidth : 0);
}

void TGPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    int inset = 0;
    // The outer bevel goes first because inset grows with each bevel drawn, which moves the inner
    // one inwards. A bevel set to None takes no room.
    for (TBevelCut cut : {FBevelOuter, FBevelInner}) {
        if (cut == TBevelCut::None) continue;
        const QColor light = palette().color(QPalette::Light), dark = palette().color(QPalette::Dark);
        const QRect edge = rect().adjusted(inset, inset, -inset - 1, -inset - 1);
        painter.setPen(cut == TBevelCut::Raised ? light : dark);
        painter.drawLine(edge.topLeft(), edge.topRight());
        painter.drawLine(edge.topLeft(), edge.bottomLeft());
        painter.setPen(cut == TBevelCut::Raised ? dark : light);
        painter.drawLine(edge.bottomLeft(), edge.bottomRight());
        painter.drawLine(edge.topRight(), edge.bottomRight());
        inset += FBevelWidth;
    }
    if (FActive) PaintGradient(painter);
}

void TGPanel::PaintGradient(QPainter& painter) {
    const int bevel = BevelExtent();
    const QRect area(bevel, bevel, width() - 2 * bevel, height() - 2 * bevel);
    if (FPercent == 100) {
        DrawGradient(painter, FColor1, FColor2, area);
        return;
    }
    // At least one pixel goes to the first part: 10 percent of 2 pixels would otherwise truncate
    // to 0.
    const auto percentOf = [&](int extent) { return std::max(extent * FPercent / 100, 1); };
    if (FHorizontal) {
        const int split = percentOf(area.width());
        DrawGradient(painter, FColor1, FColor2, QRect(area.x(), area.y(), split, area.height()));
        // The second part takes all that is left, so rounding loses no pixels, and it starts from
        // Color_2, where the first part ends.
        DrawGradient(painter, FColor2, FColor3, QRect(area.x() + split, area.y(), area.width() - split, area.height()));
    } else {
        const int split = percentOf(area.height());
        DrawGradient(painter, FColor1, FColor2, QRect(area.x(), area.y(), area.width(), split));
        DrawGradient(painter, FColor2, FColor3, QRect(area.x(), area.y() + split, area.width(), area.height() - split));
    }
}

void TGPanel::DrawGradient(QPainter& painter, const QColor& c1, const QColor& c2, const QRect& area) {
    // Equal colours yield no bands, so the window colour filled in by paintEvent stays visible
    // there.
    for (const TGradientBand& band : GradientBands(c1, c2, FHorizontal ? area.width() : area.height())) {
        const QRect fill = FHorizontal ? QRect(area.x() + band.Start, area.y(), band.Size, area.height())
                                       : QRect(area.x(), area.y() + band.Start, area.width(), band.Size);
        painter.fillRect(fill, band.Colour);
    }
}
