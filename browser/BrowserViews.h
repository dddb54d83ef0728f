// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QTableView>
#include <QTreeWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class TFXImageList;
struct TTreeNode;

// The folder tree. A right click on a node outside the selection makes it
// the current and only selected node, so that the context menu acts on the
// folder pointed at; on a selected node it changes nothing. Every press, and
// every move of the current node by the keyboard, is reported once the view
// has handled it. Each item knows its node by the node's index.
class TFolderTreeView : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;
    ~TFolderTreeView() override;
    std::function<void()> OnMouseDown;

    // Shows the nodes, given top to bottom, expanded at the top and with
    // nothing current or selected. Nodes named like the archive are bold.
    void ShowNodes(const std::vector<TTreeNode*>& nodes, const TFXImageList& images, const std::string& archiveName);
    std::optional<size_t> CurrentNode() const;
    std::vector<size_t> SelectedNodes() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void DeleteItems();
};

// The file list reports every press once the view has handled it, and
// every change of its selection, whether made by the mouse or the keyboard
// (a click on a row of a selection of several changes the selection only
// when the button is let go).
class TFileListView : public QTableView {
public:
    using QTableView::QTableView;
    std::function<void()> OnMouseDown;
    std::function<void()> OnSelectionChanged;

    // The first selected row, from the selection's ranges: a step through a
    // folder of many files with the arrow keys costs no walk through all of
    // its rows.
    std::optional<size_t> FirstSelectedRow() const;
    std::vector<std::pair<size_t, size_t>> SelectedRanges() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
};
