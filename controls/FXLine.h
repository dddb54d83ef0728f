// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QColor>
#include <QWidget>

// A straight line across the middle of the control, horizontal or vertical,
// drawn over whatever its parent painted.
class TFXLine : public QWidget {
    Q_OBJECT

public:
    explicit TFXLine(QWidget* parent = nullptr);

    void SetLineColor(const QColor& colour);
    void SetLineSize(int size);
    void SetHorizontal(bool horizontal);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor FLineColor{Qt::black};
    int FLineSize = 1;
    bool FHorizontal = false;
};
