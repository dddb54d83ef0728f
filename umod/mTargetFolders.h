// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/FolderHandle.h"

#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Where the files of one extraction run go. Each folder is resolved and
// opened once: an entry's folder is found among the existing ones in any
// ASCII letter case, the way Windows finds it, and made when missing at the
// moment the first file goes into it. A folder that existed is listed once,
// so that a file already there is known and replaced without the attempt to
// create it that would fail, and the temporaries that a killed run left in
// it are removed. Entry names of a run differing only in ASCII case land in
// one file, the first entry's spelling on disk.
class TTargetFolders {
public:
    // `destination` is open; `entryNames` are the names the run writes, in
    // the order written, and stay valid for the run.
    TTargetFolders(TFolderHandle destination, std::vector<std::string_view> entryNames);

    struct TTarget {
        const TFolderHandle& Folder;
        const std::string& Name;  // valid until the next Resolve
        bool Exists;              // known to exist before this file is written
    };
    // The target of the entry at `position` of the run, its folders made.
    TTarget Resolve(size_t position);

private:
    struct TFolder {
        TFolderHandle Handle;
        TFolderNames Names;  // what it held before the run
        // By their spelling on disk; those made in the run by ASCII lower case.
        std::unordered_map<std::string, size_t> Children;
    };
    size_t FolderOf(std::string_view entryFolder);
    size_t Child(size_t parent, std::string_view component);
    void MarkRepeatedNames();

    std::deque<TFolder> FFolders;  // [0] is the destination
    std::vector<std::string_view> FEntryNames;
    // The position of the first entry of the run with the same name, for
    // the entries whose file an earlier entry writes; -1 for the others.
    std::vector<int> FFirstSameName;
    std::unordered_map<std::string_view, size_t> FByEntryFolder;
    std::string_view FLastEntryFolder;
    size_t FLastFolder = 0;
    std::string FName;
};
