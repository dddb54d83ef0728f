// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "browser/FileListModel.h"

#include "app/mLanguageApply.h"
#include "browser/mTree.h"

#include <climits>

// Presents a TFileList to the table view without copying it: counts and cell texts are read
// through the reference on demand, so the list must outlive the model and Refill must follow each
// change of its contents.
TFileListModel::TFileListModel(const TFileList& list, QObject* parent) : QAbstractTableModel(parent), FList(list) {}

void TFileListModel::Refill() {
    // The rows have already changed by now; the empty reset makes attached views drop their
    // indexes and selection and ask for the counts again.
    beginResetModel();
    endResetModel();
}

int TFileListModel::rowCount(const QModelIndex& parent) const {
    // Cells have no children, hence 0 for a valid parent. Qt counts rows in int, so a longer list
    // is cut off at INT_MAX.
    return parent.isValid() ? 0 : static_cast<int>(std::min<size_t>(FList.Count(), INT_MAX));
}

int TFileListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 3;
}

QVariant TFileListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const auto row = static_cast<size_t>(index.row());
    switch (role) {
        case Qt::DisplayRole:
            switch (index.column()) {
                case 0: return Shown(std::string(FList.Caption(row)));
                case 1: return Shown(std::string(FList.Folder(row)));
                default: return QString::fromStdString(FList.SizeText(row));
            }
        case Qt::DecorationRole: return index.column() == 0 ? QVariant(FIcon) : QVariant();
        case Qt::TextAlignmentRole:
            return index.column() == 2 ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
        default: return {};
    }
}
