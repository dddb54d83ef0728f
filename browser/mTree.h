#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class TUMOD;

// Image numbers of the tree-and-list image list.
enum TTreeImage { tiArchive = 0, tiFolderClosed = 1, tiFolderOpen = 2, tiFile = 3 };

// One entry name per directory entry, at the entry's index: the stored path
// without one leading backslash.
std::vector<std::string> EntryNames(const TUMOD& archive);
std::string EntryNameOf(const std::string& storedName);

// The node text of a folder: first character upper case, the rest lower
// case, ASCII letters only.
std::string CapitalizeName(const std::string& text);
// "0 Byte" ... "1023 Byte", then whole KB: "1 KB", "1024 KB".
std::string FormatEntrySize(int32_t size);
// The folder part of an entry name (before its last backslash) and its file
// name part (after it).
std::string EntryFolder(const std::string& entryName);
std::string EntryCaption(const std::string& entryName);
// Removes blanks and control characters at both ends.
std::string TrimControls(const std::string& text);

struct TTreeNode {
    std::string Text;
    int ImageIndex = tiFolderClosed;
    int SelectedIndex = tiFolderOpen;
    TTreeNode* Parent = nullptr;
    std::vector<std::unique_ptr<TTreeNode>> Children;
    bool Selected = false;
    // Children by lower-cased text, so finding a folder costs no scan.
    std::unordered_map<std::string, TTreeNode*> ChildIndex;
};

// The archive's folders: a root named after the archive, one node per
// distinct folder below it. Folder names that differ only in ASCII case
// share a node.
class TFolderTree {
public:
    void BuildFolderTree(const std::string& archiveFileName, const std::vector<std::string>& entryNames);
    void AddFolderPath(const std::string& entryName);
    TTreeNode* FindFolderNode(TTreeNode* parent, const std::string& name) const;
    std::string NodeFolderPath(const TTreeNode* node) const;

    TTreeNode* Root() const { return FRoot.get(); }
    // Every node top to bottom as the fully expanded tree shows them.
    std::vector<TTreeNode*> Nodes() const;
    std::vector<TTreeNode*> SelectedNodes() const;
    TTreeNode* Current = nullptr;

private:
    std::unique_ptr<TTreeNode> FRoot;
};

struct TListItem {
    std::string Caption;
    std::string Folder;
    std::string SizeText;
    int ImageIndex = tiFile;
    int EntryIndex = 0;
    bool Selected = false;
};

// The files directly in one folder, sorted by caption.
class TFileList {
public:
    void ListFolderFiles(const std::string& folderPath, const std::vector<std::string>& entryNames,
                         const TUMOD& archive);
    void Clear() { Items.clear(); }
    std::vector<const TListItem*> SelectedItems() const;
    const TListItem* FirstSelected() const;

    std::vector<TListItem> Items;
};

// The entry name a list item stands for: folder, backslash, caption.
std::string ItemEntryName(const TListItem& item);

// The five texts of the information panel.
struct TManifestPanel {
    std::string Product, Version, ProductURL, Developer, DeveloperURL;
};
TManifestPanel ShowManifestInfo(const std::vector<std::string>& values);
