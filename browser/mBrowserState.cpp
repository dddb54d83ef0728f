// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "browser/mBrowserState.h"

#include <algorithm>

namespace {

// Keeps what the main window shows in step with the open archive. Open builds the folder tree from
// the entry names and takes a flat node list from it; a press on a node lists that folder's files,
// and the file chosen there decides which commands are on. Select copies the views' selection into
// the node and row flags, which the item and extraction queries read, so it has to run before
// them.
std::string FileNameOf(const std::string& path) {
    // Without a separator find_last_of gives npos, and npos + 1 wraps to 0, so the whole name is
    // kept.
    return path.substr(path.find_last_of("/\\") + 1);
}

}  // namespace

std::string FileExtension(std::string_view fileName) {
    const size_t dot = fileName.rfind('.');
    // "a.b.ogg" gives "ogg", while a bare "ogg" comes back whole and so counts as music in
    // IsMusicFile.
    return std::string(dot == std::string_view::npos ? fileName : fileName.substr(dot + 1));
}

bool IsMusicFile(std::string_view fileName) {
    static const char* const musicExts[] = {"mp1", "mp2", "mp3", "wav", "ogg", "umx",
                                            "mod", "mo3", "s3m", "it",  "mtm", "xm"};
    const std::string extension = FileExtension(fileName);
    return std::find(std::begin(musicExts), std::end(musicExts), extension) != std::end(musicExts);
}

void TBrowserState::Open(const std::string& path) {
    auto archive = std::make_unique<TUMOD>();
    archive->Open(path);
    // The reader works on a local archive, so an exception from it leaves every member as it was.
    FUMod = std::move(archive);
    FCurrentUMod = path;
    FEntryNames = ::EntryNames(*FUMod);
    FTree.BuildFolderTree(FileNameOf(path), FEntryNames);
    // The rebuild discarded the old nodes, so their pointers must be fetched again before an index
    // is used.
    FNodes = FTree.Nodes();
    // The old rows index the entry list just replaced.
    FFiles.Clear();
    FCommands = TCommandStates();
    FCommands.Install = FCommands.ExtractAll = FCommands.UModInfo = FCommands.Report = true;
}

std::string TBrowserState::ArchiveFileName() const {
    return FileNameOf(FCurrentUMod);
}

void TBrowserState::ListFolder(std::optional<size_t> node) {
    // A missing or out-of-range node keeps the present listing and ExtractFolder; the callers
    // still switch off their own commands.
    if (!FUMod || !node || *node >= FNodes.size()) return;
    const TTreeNode* folder = FNodes[*node];
    FCommands.ExtractFolder = folder != FTree.Root();
    FFiles.ListFolderFiles(FTree.NodeFolderPath(folder), FEntryNames, *FUMod);
}

void TBrowserState::FolderPressed(std::optional<size_t> current) {
    ListFolder(current);
    FCommands.Extract = FCommands.Preview = FCommands.PlayPreview = false;
}

// The previews keep their state; only the selected files' command goes.
void TBrowserState::FolderMenuOpened(std::optional<size_t> current) {
    ListFolder(current);
    FCommands.Extract = false;
}

void TBrowserState::FileChosen(std::optional<size_t> firstRow, const std::vector<std::string>& viewableExts) {
    if (!firstRow || *firstRow >= FFiles.Count()) {
        FCommands.Extract = FCommands.Preview = FCommands.PlayPreview = false;
        return;
    }
    const std::string_view caption = FFiles.Caption(*firstRow);
    FCommands.Extract = true;
    FCommands.Preview =
        std::find(viewableExts.begin(), viewableExts.end(), FileExtension(caption)) != viewableExts.end();
    FCommands.PlayPreview = IsMusicFile(caption);
}

void TBrowserState::Select(const std::vector<size_t>& nodes, const std::vector<TRowRange>& rows) {
    // Flags left from the last call are dropped first, so the new selection replaces the old one.
    for (TTreeNode* node : FNodes) node->Selected = false;
    for (size_t node : nodes)
        if (node < FNodes.size()) FNodes[node]->Selected = true;
    FFiles.ClearSelection();
    for (const auto& [first, last] : rows) FFiles.SelectRows(first, last);
}

std::optional<TListItem> TBrowserState::FirstSelectedItem() const {
    return FFiles.FirstSelected();
}

int TBrowserState::MusicEntryIndex() const {
    const std::optional<TListItem> first = FFiles.FirstSelected();
    if (!first) return -1;
    const std::string name = ItemEntryName(*first);
    const auto found = std::find(FEntryNames.begin(), FEntryNames.end(), name);
    return found == FEntryNames.end() ? -1 : static_cast<int>(found - FEntryNames.begin());
}

TExtractRequest TBrowserState::ExtractRequestFor(TExtractMode mode, const std::string& destination, bool noManifest,
                                                 bool logFile) const {
    TExtractRequest request;
    request.Mode = mode;
    request.Destination = destination;
    request.EntryNames.assign(FEntryNames.begin(), FEntryNames.end());
    request.ArchiveFileName = ArchiveFileName();
    // A selected root adds an empty path.
    for (const TTreeNode* node : FTree.SelectedNodes()) request.SelectedFolders.push_back(FTree.NodeFolderPath(node));
    for (const TListItem& item : FFiles.SelectedItems())
        request.SelectedRows.push_back({item.Caption, item.Folder, item.EntryIndex});
    request.NoManifest = noManifest;
    request.LogFile = logFile;
    return request;
}
