// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "controls/ElidedLabel.h"

#include <QEvent>
#include <QFontMetrics>

TElidedLabel::TElidedLabel(QWidget* parent) : QLabel(parent) {
    // Ignored makes the layout disregard the width of sizeHint; the height stays that of one line.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // Text that looks like markup is shown as it stands, and so matches the width measured for it.
    setTextFormat(Qt::PlainText);
}

void TElidedLabel::SetFullText(const QString& text) {
    FFullText = text;
    ShowFitting();
}

QSize TElidedLabel::minimumSizeHint() const {
    return {0, fontMetrics().height()};
}

QSize TElidedLabel::sizeHint() const {
    // Measures the full text, not the shortened one on show.
    return {fontMetrics().horizontalAdvance(FFullText), fontMetrics().height()};
}

void TElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    ShowFitting();
}

void TElidedLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    // A new font changes how much fits even when the label keeps its size.
    if (event->type() == QEvent::FontChange) ShowFitting();
}

void TElidedLabel::ShowFitting() {
    // Cuts from the full text each time, so that a label made wider gets back what was cut.
    const QString shown = fontMetrics().elidedText(FFullText, Qt::ElideRight, contentsRect().width());
    setText(shown);
    setToolTip(shown == FFullText ? QString() : FFullText);
}
