// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QAbstractTableModel>
#include <QIcon>

class TFileList;

// The file list as the list view shows it: caption with the file icon,
// folder, and size right-aligned, made from the list's rows only for the
// rows in view.
class TFileListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit TFileListModel(const TFileList& list, QObject* parent = nullptr);

    void SetFileIcon(const QIcon& icon) { FIcon = icon; }
    // The list was filled anew.
    void Refill();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    const TFileList& FList;
    QIcon FIcon;
};
