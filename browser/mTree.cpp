#include "browser/mTree.h"

#include "platform/StringCompare.h"
#include "platform/TextCodec.h"
#include "umod/ut_umods.h"

#include <algorithm>
#include <functional>

namespace {

bool IsBlankOrControl(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

bool ByText(const std::unique_ptr<TTreeNode>& a, const std::unique_ptr<TTreeNode>& b) {
    return lstrcmpA(a->Text, b->Text) < 0;
}

void SortChildren(TTreeNode& node) {
    std::sort(node.Children.begin(), node.Children.end(), ByText);
    for (auto& child : node.Children) SortChildren(*child);
}

void Collect(TTreeNode* node, std::vector<TTreeNode*>& nodes) {
    nodes.push_back(node);
    for (auto& child : node->Children) Collect(child.get(), nodes);
}

std::vector<std::string> SplitAtBackslash(const std::string& name) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t end; (end = name.find('\\', start)) != std::string::npos; start = end + 1)
        parts.push_back(name.substr(start, end - start));
    parts.push_back(name.substr(start));
    return parts;
}

}  // namespace

std::string TrimControls(const std::string& text) {
    size_t first = 0, last = text.size();
    while (first < last && IsBlankOrControl(text[first])) ++first;
    while (last > first && IsBlankOrControl(text[last - 1])) --last;
    return text.substr(first, last - first);
}

std::string EntryNameOf(const std::string& storedName) {
    const std::string trimmed = TrimControls(storedName);
    if (trimmed.empty() || trimmed[0] == '\\') return storedName.empty() ? storedName : storedName.substr(1);
    return storedName;
}

std::vector<std::string> EntryNames(const TUMOD& archive) {
    std::vector<std::string> names;
    names.reserve(static_cast<size_t>(archive.GetFileCount()));
    for (int i = 0; i < archive.GetFileCount(); ++i) names.push_back(EntryNameOf(archive.GetFileName(i)));
    return names;
}

std::string CapitalizeName(const std::string& text) {
    std::string name = LowerAscii(text);
    if (!name.empty() && name[0] >= 'a' && name[0] <= 'z') name[0] = static_cast<char>(name[0] - 'a' + 'A');
    return name;
}

std::string FormatEntrySize(int32_t size) {
    return size < 1024 ? std::to_string(size) + " Byte" : std::to_string(size / 1024) + " KB";
}

std::string EntryFolder(const std::string& entryName) {
    const size_t slash = entryName.rfind('\\');
    return slash == std::string::npos ? std::string() : entryName.substr(0, slash);
}

std::string EntryCaption(const std::string& entryName) {
    const size_t slash = entryName.rfind('\\');
    return slash == std::string::npos ? entryName : entryName.substr(slash + 1);
}

void TFolderTree::BuildFolderTree(const std::string& archiveFileName, const std::vector<std::string>& entryNames) {
    Current = nullptr;
    FRoot = std::make_unique<TTreeNode>();
    FRoot->Text = archiveFileName;
    FRoot->ImageIndex = FRoot->SelectedIndex = tiArchive;
    for (const std::string& name : entryNames) AddFolderPath(name);
    SortChildren(*FRoot);
}

TTreeNode* TFolderTree::FindFolderNode(TTreeNode* parent, const std::string& name) const {
    const TTreeNode* in = parent ? parent : FRoot.get();
    auto found = in->ChildIndex.find(LowerAscii(name));
    return found == in->ChildIndex.end() ? nullptr : found->second;
}

// Every component but the last names a folder, dots or not; the last one is
// a file when it has a dot, else a folder.
void TFolderTree::AddFolderPath(const std::string& entryName) {
    const std::vector<std::string> components = SplitAtBackslash(entryName);
    TTreeNode* parent = nullptr;
    for (size_t i = 0; i < components.size(); ++i) {
        const std::string& component = components[i];
        if (TTreeNode* existing = FindFolderNode(parent, component)) {
            parent = existing;
            continue;
        }
        const bool last = i + 1 == components.size();
        if (last && component.find('.') != std::string::npos) return;
        TTreeNode* owner = parent ? parent : FRoot.get();
        auto node = std::make_unique<TTreeNode>();
        node->Text = CapitalizeName(component);
        node->Parent = owner;
        parent = node.get();
        owner->ChildIndex.emplace(LowerAscii(node->Text), parent);
        owner->Children.insert(owner->Children.begin(), std::move(node));
    }
}

std::string TFolderTree::NodeFolderPath(const TTreeNode* node) const {
    if (!node || node == FRoot.get()) return {};
    std::string path = node->Text;
    for (const TTreeNode* up = node->Parent; up && up != FRoot.get(); up = up->Parent) path = up->Text + "\\" + path;
    return TrimControls(path);
}

std::vector<TTreeNode*> TFolderTree::Nodes() const {
    std::vector<TTreeNode*> nodes;
    if (FRoot) Collect(FRoot.get(), nodes);
    return nodes;
}

std::vector<TTreeNode*> TFolderTree::SelectedNodes() const {
    std::vector<TTreeNode*> selected;
    for (TTreeNode* node : Nodes())
        if (node->Selected) selected.push_back(node);
    return selected;
}

void TFileList::ListFolderFiles(const std::string& folderPath, const std::vector<std::string>& entryNames,
                                const TUMOD& archive) {
    Items.clear();
    for (size_t i = 0; i < entryNames.size(); ++i) {
        const std::string folder = EntryFolder(entryNames[i]);
        if (!SameTextAscii(folder, folderPath)) continue;
        const auto index = static_cast<int>(i);
        Items.push_back({EntryCaption(entryNames[i]), folder,
                         FormatEntrySize(static_cast<int32_t>(archive.GetFileSize(index))), tiFile, index, false});
    }
    std::stable_sort(Items.begin(), Items.end(),
                     [](const TListItem& a, const TListItem& b) { return lstrcmpA(a.Caption, b.Caption) < 0; });
}

std::vector<const TListItem*> TFileList::SelectedItems() const {
    std::vector<const TListItem*> selected;
    for (const TListItem& item : Items)
        if (item.Selected) selected.push_back(&item);
    return selected;
}

const TListItem* TFileList::FirstSelected() const {
    for (const TListItem& item : Items)
        if (item.Selected) return &item;
    return nullptr;
}

std::string ItemEntryName(const TListItem& item) {
    return item.Folder.empty() ? item.Caption : item.Folder + "\\" + item.Caption;
}

TManifestPanel ShowManifestInfo(const std::vector<std::string>& values) {
    TManifestPanel panel;
    panel.Product = values.at(mfLocalProduct);
    panel.ProductURL = values.at(mfProductURL);
    panel.Developer = values.at(mfDeveloper);
    panel.DeveloperURL = values.at(mfDeveloperURL);
    panel.Version = values.at(mfVersion);
    return panel;
}
