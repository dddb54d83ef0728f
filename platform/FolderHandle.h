// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/FolderNames.h"

#include <cstdint>
#include <string>
#include <string_view>

// Whether a character ends a folder in a native path: the slash, and on
// Windows also the backslash.
bool IsNativeSeparator(char c);

// An open folder. Files and folders in it are looked up, created and named
// relative to it, so that the system walks the folder's path once, not once
// for every file written into it. On Windows, where files are named by
// their paths, it holds the folder's path.
class TFolderHandle {
public:
    TFolderHandle() = default;
    ~TFolderHandle();
    TFolderHandle(TFolderHandle&& other) noexcept;
    TFolderHandle& operator=(TFolderHandle&& other) noexcept;
    TFolderHandle(const TFolderHandle&) = delete;
    TFolderHandle& operator=(const TFolderHandle&) = delete;

    // Opens an existing folder ("" is the current one); a handle that is not
    // open, with errno set, when it cannot.
    static TFolderHandle TryOpen(const std::string& nativePath);
    // The folder of that name in this one, made when it is missing; `made`
    // tells which. `listed` says the folder holds the name, so that making
    // it is not tried first. A name that is not a folder fails with the
    // platform's error naming its path.
    TFolderHandle OpenOrMakeChild(const std::string& name, bool listed, bool& made) const;

    bool IsOpen() const { return FOpen; }
    // The folder's native path, as messages name it.
    const std::string& Path() const { return FPath; }
    // The native path of a name in the folder, for messages.
    std::string PathOf(std::string_view name) const;
    // The names the folder holds now.
    TFolderNames Names() const;

    // The system's handle of the folder (a descriptor on Linux; unused on
    // Windows).
    int Native() const { return FHandle; }

    // What writers learn about the folder's file system as they go, kept for
    // the next file written there.
    struct TFileSystemTraits {
        bool NoAnonymousFiles = false;
        int8_t ReportsErrorsAtClose = -1;  // not yet known
    };
    mutable TFileSystemTraits Traits;

private:
    TFolderHandle(int handle, std::string path) : FHandle(handle), FOpen(true), FPath(std::move(path)) {}
    void Close();

    int FHandle = -1;
    bool FOpen = false;
    std::string FPath;
};
