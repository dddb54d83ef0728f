// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "controls/FXLine.h"

#include <QPainter>

TFXLine::TFXLine(QWidget* parent) : QWidget(parent) {
    // The translucent attribute also turns off Qt's own background fill, so pixels that paintEvent
    // leaves alone keep what lies beneath the line.
    setAttribute(Qt::WA_TranslucentBackground);
    resize(17, 89);
}

void TFXLine::SetLineColor(const QColor& colour) {
    FLineColor = colour;
    update();
}

void TFXLine::SetLineSize(int size) {
    FLineSize = size;
    update();
}

void TFXLine::SetHorizontal(bool horizontal) {
    FHorizontal = horizontal;
    update();
}

void TFXLine::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // A flat cap ends the line exactly at its end points. A size of 0 gives Qt's cosmetic pen,
    // which still draws one pixel wide.
    painter.setPen(QPen(FLineColor, FLineSize, Qt::SolidLine, Qt::FlatCap));
    if (FHorizontal)
        painter.drawLine(0, height() / 2, width(), height() / 2);
    else
        painter.drawLine(width() / 2, 0, width() / 2, height());
}
