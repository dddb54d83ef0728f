// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/FolderHandle.h"

#include "platform/Exception.h"
#include "platform/PathsSystem.h"
#include "platform/windows/Win32.h"

#include <cerrno>

// Windows names files by their paths, so the handle is the folder's path.

namespace {

// Stands in for an open folder by keeping its path, so opening one only checks that the path names
// a folder, and children are reached by joining names to it. No system handle is held, which is
// why the constructor gets -1 and closing just clears a flag.
bool IsFolder(const std::string& nativePath, int& error) {
    const DWORD attributes = ::GetFileAttributesW(Wide(nativePath).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        error = LastErrno();
        return false;
    }
    // Set on success too, so the error means something only when the result is false.
    error = ENOTDIR;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

bool IsNativeSeparator(char c) {
    return c == '/' || c == '\\';
}

void TFolderHandle::Close() {
    FOpen = false;
}

TFolderHandle TFolderHandle::TryOpen(const std::string& nativePath) {
    int error = 0;
    // An empty path is checked as the current folder but stored empty.
    if (IsFolder(nativePath.empty() ? "." : nativePath, error)) return TFolderHandle(-1, nativePath);
    errno = error;
    return TFolderHandle();
}

TFolderHandle TFolderHandle::OpenOrMakeChild(const std::string& name, bool listed, bool& made) const {
    const std::string path = PathOf(name);
    int error = 0;
    made = false;
    if (listed && IsFolder(path, error)) return TFolderHandle(-1, path);
    made = ::CreateDirectoryW(Wide(path).c_str(), nullptr) != 0;
    error = made ? 0 : LastErrno();
    if (!made && error != EEXIST) RaiseFileError("Cannot create folder", path, error);
    // The name may be taken by a folder that was not listed or has appeared since, which is fine;
    // a file there fails with ENOTDIR.
    if (!made && !IsFolder(path, error)) RaiseFileError("Cannot create folder", path, error);
    return TFolderHandle(-1, path);
}

TFolderNames TFolderHandle::Names() const {
    TFolderNames names;
    for (const std::string& name : FolderEntryNames(FPath)) names.Add(name);
    names.Seal();
    return names;
}
