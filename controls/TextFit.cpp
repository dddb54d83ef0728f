// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "controls/TextFit.h"

#include "controls/ElidedLabel.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolButton>

namespace {

// A button's caption and icon with the style's margin and frame around them.
int ButtonWidthNeeded(const QAbstractButton& button, bool withIcon) {
    QStyleOptionButton option;
    option.initFrom(&button);
    const QStyle* style = button.style();
    int width = button.fontMetrics().size(Qt::TextShowMnemonic, button.text()).width();
    if (withIcon && !button.icon().isNull()) width += button.iconSize().width() + 4;
    return width + style->pixelMetric(QStyle::PM_ButtonMargin, &option, &button) +
           2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &button);
}

}  // namespace

int TextWidthNeeded(const QWidget& control) {
    if (const auto* label = qobject_cast<const QLabel*>(&control)) {
        if (qobject_cast<const TElidedLabel*>(label) || label->wordWrap() || label->text().isEmpty()) return 0;
        return label->sizeHint().width();
    }
    if (qobject_cast<const QCheckBox*>(&control) || qobject_cast<const QRadioButton*>(&control))
        return control.sizeHint().width();
    if (const auto* button = qobject_cast<const QPushButton*>(&control))
        return button->text().isEmpty() ? 0 : ButtonWidthNeeded(*button, true);
    if (const auto* tool = qobject_cast<const QToolButton*>(&control)) {
        // A tool button shows its text only beside its icon or without one.
        const bool iconOnly = !tool->icon().isNull() && tool->toolButtonStyle() == Qt::ToolButtonIconOnly;
        if (tool->text().isEmpty() || iconOnly) return 0;
        return ButtonWidthNeeded(*tool, tool->toolButtonStyle() != Qt::ToolButtonTextOnly);
    }
    return 0;
}

void FitButtonToText(QAbstractButton& button) {
    const int needed = TextWidthNeeded(button);
    if (needed <= button.width()) return;
    const int right = button.geometry().right();
    button.setGeometry(right + 1 - needed, button.y(), needed, button.height());
}
