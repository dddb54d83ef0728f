// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/FolderHandle.h"

#include <utility>

TFolderHandle::~TFolderHandle() {
    Close();
}

// The source is left with handle -1 and not open, so two objects never both own one folder.
TFolderHandle::TFolderHandle(TFolderHandle&& other) noexcept
    : Traits(other.Traits),
      FHandle(std::exchange(other.FHandle, -1)),
      FOpen(std::exchange(other.FOpen, false)),
      FPath(std::move(other.FPath)) {}

TFolderHandle& TFolderHandle::operator=(TFolderHandle&& other) noexcept {
    if (this != &other) {
        // The folder held until now is closed before its handle is overwritten; the check above
        // keeps a self-move from closing its own.
        Close();
        Traits = other.Traits;
        FHandle = std::exchange(other.FHandle, -1);
        FOpen = std::exchange(other.FOpen, false);
        FPath = std::move(other.FPath);
    }
    return *this;
}

std::string TFolderHandle::PathOf(std::string_view name) const {
    std::string path = FPath;
    // An empty path adds no slash, so "a" stays relative instead of becoming "/a"; "/" gets no
    // second one.
    if (!path.empty() && !IsNativeSeparator(path.back())) path += '/';
    return path.append(name);
}
