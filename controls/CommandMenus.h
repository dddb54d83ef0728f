// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QHash>
#include <QString>

class QAction;
class QMenu;

// The access key of a caption in lower case: the character after a single
// "&" ("&&" stands for a plain "&"); none when the caption has none.
QString AccessKeyOf(const QString& caption);
// A caption without an access key takes its first letter or digit that no
// other item of its menu uses.
QString WithAccessKey(const QString& caption, const QString& used);

// Menus that hold items following commands rather than the commands
// themselves: an item shows its command's caption, icon and state, with an
// access key of its own where the caption has none, and can be shown and
// hidden on its own.
class TCommandMenus {
public:
    // Adds an item for the command to the menu; the item is returned.
    QAction* AddCommand(QMenu* menu, QAction* command);
    // Gives the menu's items access keys that no other item of it uses.
    void UpdateAccessKeys(QMenu* menu) const;

private:
    QHash<const QAction*, QAction*> FCommandOf;  // the command each item stands for
};
