// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/FolderHandle.h"

#include "platform/Exception.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

}  // namespace

bool IsNativeSeparator(char c) {
    return c == '/';
}

void TFolderHandle::Close() {
    // The reset to -1 makes a second call do nothing, where closing again could hit a reused
    // descriptor number.
    if (FHandle >= 0) ::close(FHandle);
    FHandle = -1;
    FOpen = false;
}

TFolderHandle TFolderHandle::TryOpen(const std::string& nativePath) {
    // An empty path opens the current folder, but the handle keeps the empty path.
    const int handle = ::open(nativePath.empty() ? "." : nativePath.c_str(), kFolderFlags);
    return handle < 0 ? TFolderHandle() : TFolderHandle(handle, nativePath);
}

TFolderHandle TFolderHandle::OpenOrMakeChild(const std::string& name, bool listed, bool& made) const {
    made = false;
    int handle = listed ? ::openat(FHandle, name.c_str(), kFolderFlags) : -1;
    // An unlisted name goes straight to mkdirat. A listed one is made only if it has vanished
    // since (ENOENT); other failures, such as ENOTDIR for a file, raise below.
    if (handle < 0 && (!listed || errno == ENOENT)) {
        made = ::mkdirat(FHandle, name.c_str(), 0777) == 0;
        // EEXIST means the name is there after all: it is opened with made left false, and
        // O_DIRECTORY refuses it if it is a file.
        if (!made && errno != EEXIST) RaiseFileError("Cannot create folder", PathOf(name), errno);
        handle = ::openat(FHandle, name.c_str(), kFolderFlags);
    }
    if (handle < 0) RaiseFileError("Cannot create folder", PathOf(name), errno);
    return TFolderHandle(handle, PathOf(name));
}

// Read through a handle of its own, so that this one keeps its position.
TFolderNames TFolderHandle::Names() const {
    TFolderNames names;
    const int listing = ::openat(FHandle, ".", kFolderFlags);
    DIR* dir = listing < 0 ? nullptr : ::fdopendir(listing);
    // Once fdopendir succeeds, closedir closes the descriptor too; only on failure must it be
    // closed here.
    if (!dir) {
        if (listing >= 0) ::close(listing);
        return names;
    }
    while (const dirent* item = ::readdir(dir)) {
        const std::string_view name = item->d_name;
        if (name != "." && name != "..") names.Add(name);
    }
    ::closedir(dir);
    names.Seal();
    return names;
}
