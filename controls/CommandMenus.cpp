// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "controls/CommandMenus.h"

#include <QAction>
#include <QMenu>

// Stops before the last character, so an "&" at the very end names no key. Pairs are skipped
// whole: "Cut && P&aste" gives "a".
QString AccessKeyOf(const QString& caption) {
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != '&') continue;
        if (caption[i + 1] != '&') return caption[i + 1].toLower();
        ++i;
    }
    return {};
}

// "Open" with "o" in use becomes "O&pen"; when each letter and digit is taken, the caption comes
// back unchanged.
QString WithAccessKey(const QString& caption, const QString& used) {
    if (!AccessKeyOf(caption).isEmpty()) return caption;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&') {
            ++i;
            continue;
        }
        if (caption[i].isLetterOrNumber() && !used.contains(caption[i].toLower()))
            return caption.left(i) + '&' + caption.mid(i);
    }
    return caption;
}

QAction* TCommandMenus::AddCommand(QMenu* menu, QAction* command) {
    QAction* item = menu->addAction(command->text());
    // Must be entered before follow runs, because UpdateAccessKeys looks the item up here.
    FCommandOf[item] = command;
    const auto follow = [this, menu, item, command] {
        item->setIcon(command->icon());
        item->setEnabled(command->isEnabled());
        UpdateAccessKeys(menu);
    };
    follow();
    // With the item as context the connection ends when the item is deleted. The lambda keeps this
    // and menu, so both must outlive the item.
    QObject::connect(command, &QAction::changed, item, follow);
    QObject::connect(item, &QAction::triggered, command, &QAction::trigger);
    return item;
}

// Takes two passes, so that keys already set in captions, also those of plain items, are reserved
// before others are handed out.
void TCommandMenus::UpdateAccessKeys(QMenu* menu) const {
    QString used;
    for (const QAction* item : menu->actions()) {
        const QAction* command = FCommandOf.value(item);
        used += AccessKeyOf(command ? command->text() : item->text());
    }
    for (QAction* item : menu->actions()) {
        const QAction* command = FCommandOf.value(item);
        if (!command) continue;
        // Starts from the command's own text, so a key given earlier does not stick.
        const QString caption = WithAccessKey(command->text(), used);
        used += AccessKeyOf(caption);
        item->setText(caption);
    }
}
