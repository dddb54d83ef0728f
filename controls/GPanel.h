// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QColor>
#include <QWidget>
#include <vector>

// One band of a gradient: where it starts along the gradient, how long it
// is, and its colour.
struct TGradientBand {
    int Start;
    int Size;
    QColor Colour;
};

// The bands that fill `extent` pixels from c1 to c2, in integer arithmetic
// that truncates toward zero; none when the colours are equal or the extent
// is empty.
std::vector<TGradientBand> GradientBands(const QColor& c1, const QColor& c2, int extent);

enum class TBevelCut { None, Lowered, Raised };

// A panel whose area inside its bevels is filled with a banded gradient from
// Color_1 to Color_2, or split at Percent into Color_1 -> Color_2 and
// Color_2 -> Color_3.
class TGPanel : public QWidget {
    Q_OBJECT

public:
    explicit TGPanel(QWidget* parent = nullptr);

    bool Active() const { return FActive; }
    void SetActive(bool active);
    QColor Color_1() const { return FColor1; }
    void SetColor_1(const QColor& colour);
    QColor Color_2() const { return FColor2; }
    void SetColor_2(const QColor& colour);
    QColor Color_3() const { return FColor3; }
    void SetColor_3(const QColor& colour);
    bool Horizontal() const { return FHorizontal; }
    void SetHorizontal(bool horizontal);
    int Percent() const { return FPercent; }
    void SetPercent(int percent);
    void SetBevels(TBevelCut inner, TBevelCut outer, int width = 1);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int BevelExtent() const;
    void PaintGradient(QPainter& painter);
    void DrawGradient(QPainter& painter, const QColor& c1, const QColor& c2, const QRect& area);

    bool FActive = true;
    QColor FColor1;
    QColor FColor2{255, 255, 255};
    QColor FColor3{0, 255, 255};
    bool FHorizontal = true;
    int FPercent = 100;
    TBevelCut FBevelInner = TBevelCut::None;
    TBevelCut FBevelOuter = TBevelCut::Raised;
    int FBevelWidth = 1;
};
