// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "umod/mEntryNames.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class TUMOD;

// Image numbers of the tree-and-list image list.
enum TTreeImage { tiArchive = 0, tiFolderClosed = 1, tiFolderOpen = 2, tiFile = 3 };

// The node text of a folder: first character upper case, the rest lower
// case, ASCII letters only.
std::string CapitalizeName(std::string_view text);
// "0 Byte" ... "1023 Byte", then whole KB: "1 KB", "1024 KB".
std::string FormatEntrySize(int32_t size);

// A node of the folder tree; the tree owns every node.
struct TTreeNode {
    std::string Text;
    int ImageIndex = tiFolderClosed;
    int SelectedIndex = tiFolderOpen;
    TTreeNode* Parent = nullptr;
    std::vector<TTreeNode*> Children;
    bool Selected = false;
};

// The archive's folders: a root named after the archive, one node per
// distinct folder below it. Folder names that differ only in ASCII case
// share a node. No operation recurses, so an archive of any folder depth is
// built, walked and freed.
class TFolderTree {
public:
    TFolderTree() = default;
    TFolderTree(const TFolderTree&) = delete;
    TFolderTree& operator=(const TFolderTree&) = delete;

    void BuildFolderTree(const std::string& archiveFileName, const std::vector<std::string_view>& entryNames);
    void AddFolderPath(std::string_view entryName);
    TTreeNode* FindFolderNode(TTreeNode* parent, std::string_view name) const;
    std::string NodeFolderPath(const TTreeNode* node) const;

    TTreeNode* Root() const { return FRoot; }
    // Every node top to bottom as the fully expanded tree shows them.
    std::vector<TTreeNode*> Nodes() const;
    std::vector<TTreeNode*> SelectedNodes() const;
    TTreeNode* Current = nullptr;

private:
    TTreeNode* AddNode(TTreeNode* parent, std::string_view name);

    // A folder node found by its parent and its name in any ASCII case; the
    // name is a view of the node's own text.
    struct TChildKey {
        const TTreeNode* Parent;
        std::string_view Name;
    };
    struct TChildKeyHash {
        size_t operator()(const TChildKey& key) const;
    };
    struct TChildKeyEqual {
        bool operator()(const TChildKey& a, const TChildKey& b) const;
    };

    std::deque<TTreeNode> FNodes;  // in the order made; the nodes never move
    std::unordered_map<TChildKey, TTreeNode*, TChildKeyHash, TChildKeyEqual> FFolders;
    TTreeNode* FRoot = nullptr;
};

// One row of the file list with its texts.
struct TListItem {
    std::string Caption;
    std::string Folder;
    std::string SizeText;
    int ImageIndex = tiFile;
    int EntryIndex = 0;
    bool Selected = false;
    // The entry's name, a view into the archive's directory.
    std::string_view EntryName;
};

// The files directly in one folder, sorted by caption. A row holds only its
// entry's index, and a bit for its selection: its texts are made from the
// entry names and the archive when asked for, so that a folder of any size
// takes a few bytes a row. The entry names and the archive must outlive the
// listing.
class TFileList {
public:
    void ListFolderFiles(std::string_view folderPath, const std::vector<std::string_view>& entryNames,
                         const TUMOD& archive);
    void Clear();
    size_t Count() const { return FRows.size(); }
    int EntryIndex(size_t row) const { return FRows[row]; }
    std::string_view EntryName(size_t row) const { return (*FEntryNames)[static_cast<size_t>(FRows[row])]; }
    // The part of the entry name after its last backslash, and before it.
    std::string_view Caption(size_t row) const;
    std::string_view Folder(size_t row) const;
    std::string SizeText(size_t row) const;
    TListItem Item(size_t row) const;

    void ClearSelection();
    void SelectRows(size_t first, size_t last);
    std::vector<TListItem> SelectedItems() const;
    std::optional<TListItem> FirstSelected() const;

private:
    void SortByCaption();

    const std::vector<std::string_view>* FEntryNames = nullptr;
    const TUMOD* FArchive = nullptr;
    std::vector<int32_t> FRows;
    std::vector<bool> FSelected;
};

// The entry name a list item stands for. The item keeps it, since a name
// whose only backslash leads it does not come back from folder and caption.
std::string ItemEntryName(const TListItem& item);

// The five texts of the information panel.
struct TManifestPanel {
    std::string Product, Version, ProductURL, Developer, DeveloperURL;
};
TManifestPanel ShowManifestInfo(const std::vector<std::string>& values);
