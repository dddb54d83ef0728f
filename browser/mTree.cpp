// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "browser/mTree.h"

#include "platform/StringCompare.h"
#include "platform/TextCodec.h"
#include "umod/ut_umods.h"

#include <algorithm>
#include <functional>

namespace {

// Turns the flat, backslash-separated entry names of an archive into a folder tree, and lists the
// files of one folder in caption order. Building walks each name down from the root, reusing or
// adding a node per folder, and sorts the children at the end. NodeFolderPath turns a node back
// into a path, which ListFolderFiles compares with each entry's folder. The file list keeps only
// entry indexes and looks texts and sizes up in the names and archive it was last given, so both
// must outlive its use.
bool ByText(const TTreeNode* a, const TTreeNode* b) {
    return lstrcmpA(a->Text, b->Text) < 0;
}

std::string_view CaptionOf(std::string_view entryName) {
    return entryName.substr(entryName.rfind('\\') + 1);
}

}  // namespace

std::string CapitalizeName(std::string_view text) {
    std::string name = LowerAscii(text);
    // The range test leaves a name starting with a digit or another sign alone: "SYSTEM" becomes
    // "System", "2maps" stays.
    if (!name.empty() && name[0] >= 'a' && name[0] <= 'z') name[0] = static_cast<char>(name[0] - 'a' + 'A');
    return name;
}

std::string FormatEntrySize(int32_t size) {
    // The division drops the remainder: 1023 gives "1023 Byte", 1024 and 2047 both give "1 KB".
    return size < 1024 ? std::to_string(size) + " Byte" : std::to_string(size / 1024) + " KB";
}

size_t TFolderTree::TChildKeyHash::operator()(const TChildKey& key) const {
    size_t hash = std::hash<const void*>()(key.Parent);
    // Letters are lowered because TChildKeyEqual ignores ASCII case, and keys that compare equal
    // must hash alike.
    for (char c : key.Name) hash = hash * 131 + static_cast<unsigned char>(LowerAscii(c));
    return hash;
}

bool TFolderTree::TChildKeyEqual::operator()(const TChildKey& a, const TChildKey& b) const {
    return a.Parent == b.Parent && SameTextAscii(a.Name, b.Name);
}

void TFolderTree::BuildFolderTree(const std::string& archiveFileName,
                                  const std::vector<std::string_view>& entryNames) {
    // Current and the folder map refer to nodes, so they are emptied before the nodes go.
    Current = nullptr;
    FFolders.clear();
    FNodes.clear();
    // Pointers to nodes are kept in the root, the child lists and the folder map, so the container
    // must not move its elements as it grows.
    FRoot = &FNodes.emplace_back();
    FRoot->Text = archiveFileName;
    FRoot->ImageIndex = FRoot->SelectedIndex = tiArchive;
    for (std::string_view name : entryNames) AddFolderPath(name);
    for (TTreeNode& node : FNodes) std::sort(node.Children.begin(), node.Children.end(), ByText);
}

TTreeNode* TFolderTree::FindFolderNode(TTreeNode* parent, std::string_view name) const {
    // A null parent stands for the root.
    const auto found = FFolders.find({parent ? parent : FRoot, name});
    return found == FFolders.end() ? nullptr : found->second;
}

TTreeNode* TFolderTree::AddNode(TTreeNode* parent, std::string_view name) {
    TTreeNode& node = FNodes.emplace_back();
    node.Text = CapitalizeName(name);
    node.Parent = parent;
    parent->Children.push_back(&node);
    // The key views the node's own Text, not the caller's name, so Text must not change while the
    // node is in the map.
    FFolders.emplace(TChildKey{parent, node.Text}, &node);
    return &node;
}

// Every component but the last names a folder, dots or not; the last one is
// a file when it has a dot, else a folder.
void TFolderTree::AddFolderPath(std::string_view entryName) {
    TTreeNode* parent = FRoot;
    for (;;) {
        const size_t slash = entryName.find('\\');
        const bool last = slash == std::string_view::npos;
        const std::string_view component = entryName.substr(0, slash);
        if (last && component.find('.') != std::string_view::npos) return;
        // "SYSTEM\a.u" and "system\b.u" meet in one node, "System", because the lookup ignores
        // case.
        TTreeNode* node = FindFolderNode(parent, component);
        parent = node ? node : AddNode(parent, component);
        if (last) return;
        entryName.remove_prefix(slash + 1);
    }
}

std::string TFolderTree::NodeFolderPath(const TTreeNode* node) const {
    if (!node || node == FRoot) return {};
    std::vector<const TTreeNode*> chain;
    // The chain runs from the node up to just below the root, so it is read backwards to write the
    // path.
    for (const TTreeNode* up = node; up && up != FRoot; up = up->Parent) chain.push_back(up);
    std::string path;
    for (auto down = chain.rbegin(); down != chain.rend(); ++down) {
        if (down != chain.rbegin()) path += '\\';
        path += (*down)->Text;
    }
    return TrimControls(path);
}

std::vector<TTreeNode*> TFolderTree::Nodes() const {
    std::vector<TTreeNode*> nodes;
    if (!FRoot) return nodes;
    nodes.reserve(FNodes.size());
    std::vector<TTreeNode*> pending{FRoot};
    while (!pending.empty()) {
        TTreeNode* node = pending.back();
        pending.pop_back();
        nodes.push_back(node);
        // Children are pushed last to first, so the first is popped next and its whole subtree
        // comes before its sibling.
        pending.insert(pending.end(), node->Children.rbegin(), node->Children.rend());
    }
    return nodes;
}

std::vector<TTreeNode*> TFolderTree::SelectedNodes() const {
    std::vector<TTreeNode*> selected;
    for (TTreeNode* node : Nodes())
        if (node->Selected) selected.push_back(node);
    return selected;
}

// The folder of every entry is compared where it lies.
void TFileList::ListFolderFiles(std::string_view folderPath, const std::vector<std::string_view>& entryNames,
                                const TUMOD& archive) {
    // Only the addresses are stored; the caller's vector and archive must stay in place while rows
    // are read.
    FEntryNames = &entryNames;
    FArchive = &archive;
    FRows.clear();
    for (size_t i = 0; i < entryNames.size(); ++i) {
        const std::string_view name = entryNames[i];
        // Only files directly in the folder match: for "Maps", "Maps\a.unr" is listed and
        // "Maps\Old\b.unr" is not. A name without a backslash has the empty folder, which is the
        // root's path.
        const size_t slash = name.rfind('\\');
        if (SameTextAscii(slash == std::string_view::npos ? std::string_view() : name.substr(0, slash), folderPath))
            FRows.push_back(static_cast<int32_t>(i));
    }
    FRows.shrink_to_fit();
    SortByCaption();
    // Flags go by row position, so they are reset once the rows have their final order and number.
    FSelected.assign(FRows.size(), false);
}

// Each caption's sort key is made once, and most comparisons end there.
void TFileList::SortByCaption() {
    struct TKey {
        std::string Key;
        std::string_view Caption;
        int32_t Row;
    };
    std::vector<TKey> keys;
    keys.reserve(FRows.size());
    for (int32_t index : FRows) {
        const std::string_view caption = CaptionOf((*FEntryNames)[static_cast<size_t>(index)]);
        keys.push_back({SortKey(caption), caption, index});
    }
    // Equal keys fall back to lstrcmpA, and captions equal there too keep their archive order.
    std::stable_sort(keys.begin(), keys.end(), [](const TKey& a, const TKey& b) {
        const int byKey = a.Key.compare(b.Key);
        return byKey != 0 ? byKey < 0 : lstrcmpA(a.Caption, b.Caption) < 0;
    });
    for (size_t row = 0; row < keys.size(); ++row) FRows[row] = keys[row].Row;
}

void TFileList::Clear() {
    // The stored name and archive pointers are left as they are, so no row may be read until the
    // next listing.
    FRows.clear();
    FSelected.clear();
}

std::string_view TFileList::Caption(size_t row) const {
    return CaptionOf(EntryName(row));
}

std::string_view TFileList::Folder(size_t row) const {
    const std::string_view name = EntryName(row);
    const size_t slash = name.rfind('\\');
    return slash == std::string_view::npos ? std::string_view() : name.substr(0, slash);
}

std::string TFileList::SizeText(size_t row) const {
    return FormatEntrySize(static_cast<int32_t>(FArchive->GetFileSize(FRows[row])));
}

TListItem TFileList::Item(size_t row) const {
    return {std::string(Caption(row)), std::string(Folder(row)), SizeText(row), tiFile, FRows[row], FSelected[row],
            EntryName(row)};
}

void TFileList::ClearSelection() {
    FSelected.assign(FRows.size(), false);
}

void TFileList::SelectRows(size_t first, size_t last) {
    // Both ends count and rows past the end are ignored: 2 to 9 in a list of five marks 2, 3 and
    // 4. Earlier marks stay until ClearSelection.
    for (size_t row = first; row <= last && row < FSelected.size(); ++row) FSelected[row] = true;
}

std::vector<TListItem> TFileList::SelectedItems() const {
    std::vector<TListItem> selected;
    for (size_t row = 0; row < FRows.size(); ++row)
        if (FSelected[row]) selected.push_back(Item(row));
    return selected;
}

std::optional<TListItem> TFileList::FirstSelected() const {
    // First means topmost in the sorted list, whatever order the rows were selected in.
    for (size_t row = 0; row < FRows.size(); ++row)
        if (FSelected[row]) return Item(row);
    return std::nullopt;
}

std::string ItemEntryName(const TListItem& item) {
    return std::string(item.EntryName);
}

TManifestPanel ShowManifestInfo(const std::vector<std::string>& values) {
    TManifestPanel panel;
    // at() throws std::out_of_range when the list is too short for a field, so values must reach
    // the highest index used here.
    panel.Product = values.at(mfLocalProduct);
    panel.ProductURL = values.at(mfProductURL);
    panel.Developer = values.at(mfDeveloper);
    panel.DeveloperURL = values.at(mfDeveloperURL);
    panel.Version = values.at(mfVersion);
    return panel;
}
