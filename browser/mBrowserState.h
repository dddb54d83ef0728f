// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "browser/mTree.h"
#include "umod/mExtract.h"
#include "umod/ut_umods.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Which of the main window's commands can be used now.
struct TCommandStates {
    bool Extract = false;        // the selected files
    bool ExtractFolder = false;  // the selected folders
    bool ExtractAll = false;     // also the Save button
    bool Install = false;
    bool UModInfo = false;
    bool Report = false;
    bool Preview = false;
    bool PlayPreview = false;
    bool operator==(const TCommandStates&) const = default;
};

// The part of a file name after its last dot; the whole name without one.
std::string FileExtension(std::string_view fileName);
// Whether the music preview plays a file of this name: sampled files
// (mp1, mp2, mp3, wav, ogg) and tracker modules (umx, mod, mo3, s3m, it,
// mtm, xm), extensions compared as written.
bool IsMusicFile(std::string_view fileName);

// A row range of the file list's selection, first and last included.
using TRowRange = std::pair<size_t, size_t>;

// What the main window shows and acts on, without its widgets: the open
// archive, its folder tree and the listed folder's files, the selection, and
// the commands that can be used. Tree nodes are named by their index in
// Nodes(), rows by their index in the file list.
class TBrowserState {
public:
    // Opens an archive; on failure the reader's error is raised and the
    // archive open before stays. The tree has no folder listed then.
    void Open(const std::string& path);

    const TUMOD* UMod() const { return FUMod.get(); }
    const std::string& CurrentUMod() const { return FCurrentUMod; }
    // The archive's file name, as its tree node and the log name it.
    std::string ArchiveFileName() const;
    const std::vector<std::string_view>& EntryNames() const { return FEntryNames; }
    // Every node, top to bottom as the fully expanded tree shows them.
    const std::vector<TTreeNode*>& Nodes() const { return FNodes; }
    TFileList& Files() { return FFiles; }
    const TCommandStates& Commands() const { return FCommands; }

    // A press on the folder tree, or a move to another node by the keyboard,
    // with the current node; no file is chosen then.
    void FolderPressed(std::optional<size_t> current);
    // The folder tree's context menu, for the current node.
    void FolderMenuOpened(std::optional<size_t> current);
    // The file list's first selected row changed; the preview takes the
    // extensions the settings name viewable.
    void FileChosen(std::optional<size_t> firstRow, const std::vector<std::string>& viewableExts);

    // The views' selection.
    void Select(const std::vector<size_t>& nodes, const std::vector<TRowRange>& rows);
    std::optional<TListItem> FirstSelectedItem() const;
    // The entry the music preview plays: the first selected item's, or -1.
    int MusicEntryIndex() const;
    // What a bulk extraction of the given mode writes, from the selection.
    TExtractRequest ExtractRequestFor(TExtractMode mode, const std::string& destination, bool noManifest,
                                      bool logFile) const;

private:
    void ListFolder(std::optional<size_t> node);

    std::unique_ptr<TUMOD> FUMod;
    std::string FCurrentUMod;
    std::vector<std::string_view> FEntryNames;
    TFolderTree FTree;
    std::vector<TTreeNode*> FNodes;
    TFileList FFiles;
    TCommandStates FCommands;
};
