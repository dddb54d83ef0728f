// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "browser/BrowserViews.h"

#include "app/mGraphics.h"
#include "app/mLanguageApply.h"
#include "browser/mTree.h"
#include "controls/FXImageList.h"

#include <QMouseEvent>
#include <map>
#include <unordered_map>

// Feeds the folder tree from a flat list of nodes and turns mouse, keyboard and selection events
// of both views into callbacks for the owning window. ShowNodes stores each node's index in its
// item, and CurrentNode and SelectedNodes read it back, so those numbers hold only for the list
// shown last. The callbacks may be left unset, and run after the base class or the view's own code
// has handled the event. The file list answers from selection ranges and not from single rows.
TFolderTreeView::~TFolderTreeView() {
    DeleteItems();
}

// Qt frees an item's children by recursion, a call a level. Taken apart from
// the deepest items up, a tree of any depth is freed.
void TFolderTreeView::DeleteItems() {
    std::vector<QTreeWidgetItem*> items;
    while (topLevelItemCount() > 0) items.push_back(takeTopLevelItem(0));
    const size_t topLevel = items.size();
    // The list grows while it is walked, which is why it is indexed and its size read again each
    // time. Parents end up ahead of their children.
    for (size_t i = 0; i < items.size(); ++i)
        for (int child = 0; child < items[i]->childCount(); ++child) items.push_back(items[i]->child(child));
    // Going backwards, an item's children have already lost their own children when they are
    // deleted. For A with child B and grandchild C the list is A, B, C: B's turn frees C, A's turn
    // frees B, and the loop below frees A.
    for (auto item = items.rbegin(); item != items.rend(); ++item) qDeleteAll((*item)->takeChildren());
    for (size_t i = 0; i < topLevel; ++i) delete items[i];
}

// The items are made without recursion and apart from the view, which then
// takes them all at once.
void TFolderTreeView::ShowNodes(const std::vector<TTreeNode*>& nodes, const TFXImageList& images,
                                const std::string& archiveName) {
    DeleteItems();
    if (nodes.empty()) return;
    std::map<std::pair<int, int>, QIcon> icons;
    std::unordered_map<const TTreeNode*, QTreeWidgetItem*> itemOf;
    for (size_t index = 0; index < nodes.size(); ++index) {
        const TTreeNode& node = *nodes[index];
        // A parent must come before its children in the list, or it is not found here. The first
        // node must be the root, as its item is the one handed to the view below.
        const auto parent = itemOf.find(node.Parent);
        auto* item = parent == itemOf.end() ? new QTreeWidgetItem : new QTreeWidgetItem(parent->second);
        itemOf[&node] = item;
        item->setText(0, Shown(node.Text));
        item->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<qulonglong>(index)));
        // Nodes with the same pair of images share one icon. The first use of a pair inserts a
        // null icon, which is then filled through the reference.
        QIcon& icon = icons[{node.ImageIndex, node.SelectedIndex}];
        if (icon.isNull()) {
            icon.addPixmap(images.Image(node.ImageIndex));
            icon.addPixmap(images.Image(node.SelectedIndex), QIcon::Selected);
        }
        item->setIcon(0, icon);
        if (node.Text == archiveName) item->setFont(0, TahomaFont(11, true));
    }
    QTreeWidgetItem* root = itemOf.at(nodes.front());
    addTopLevelItem(root);
    // Expansion is kept by the view, so this has no effect until the item has been added to it.
    root->setExpanded(true);
    setCurrentItem(nullptr);
    clearSelection();
}

std::optional<size_t> TFolderTreeView::CurrentNode() const {
    const QTreeWidgetItem* item = currentItem();
    if (!item) return std::nullopt;
    return static_cast<size_t>(item->data(0, Qt::UserRole).toULongLong());
}

std::vector<size_t> TFolderTreeView::SelectedNodes() const {
    std::vector<size_t> nodes;
    for (const QTreeWidgetItem* item : selectedItems())
        nodes.push_back(static_cast<size_t>(item->data(0, Qt::UserRole).toULongLong()));
    return nodes;
}

void TFolderTreeView::mousePressEvent(QMouseEvent* event) {
    // Right presses are kept from the base class, which would apply its own selection rules to
    // them. One on empty space leaves the selection alone but is still reported.
    if (event->button() != Qt::RightButton) {
        QTreeWidget::mousePressEvent(event);
    } else if (QTreeWidgetItem* pointed = itemAt(event->position().toPoint()); pointed && !pointed->isSelected()) {
        setCurrentItem(pointed);
    }
    if (OnMouseDown) OnMouseDown();
}

void TFolderTreeView::keyPressEvent(QKeyEvent* event) {
    // Comparing the current item before and after filters out keys that move nothing, such as Down
    // on the last node.
    const QTreeWidgetItem* before = currentItem();
    QTreeWidget::keyPressEvent(event);
    if (currentItem() != before && OnMouseDown) OnMouseDown();
}

std::optional<size_t> TFileListView::FirstSelectedRow() const {
    int first = -1;
    // Ranges stand in the order they were selected, so all are compared: rows 7 to 9 picked before
    // rows 2 to 3 give 2.
    for (const QItemSelectionRange& range : selectionModel()->selection())
        if (first < 0 || range.top() < first) first = range.top();
    if (first < 0) return std::nullopt;
    return static_cast<size_t>(first);
}

std::vector<std::pair<size_t, size_t>> TFileListView::SelectedRanges() const {
    std::vector<std::pair<size_t, size_t>> ranges;
    // Both ends are inclusive: rows 2, 3 and 4 selected together give the pair 2, 4.
    for (const QItemSelectionRange& range : selectionModel()->selection())
        ranges.emplace_back(static_cast<size_t>(range.top()), static_cast<size_t>(range.bottom()));
    return ranges;
}

void TFileListView::mousePressEvent(QMouseEvent* event) {
    // A click below the rows clears the selection, as list views do.
    if (!indexAt(event->position().toPoint()).isValid()) clearSelection();
    QTableView::mousePressEvent(event);
    if (OnMouseDown) OnMouseDown();
}

void TFileListView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
    QTableView::selectionChanged(selected, deselected);
    if (OnSelectionChanged) OnSelectionChanged();
}
