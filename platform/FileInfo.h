// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <string>

// What is at a native path, links followed.
struct TFileStatus {
    enum class TKind { Missing, Unreadable, Regular, Other };
    TKind Kind = TKind::Missing;
    uint64_t Size = 0;  // of a regular file
};
TFileStatus FileStatusOf(const std::string& nativePath);

// The root of the file system that holds an existing native folder: the
// mount point on Linux ("/" when it cannot be told), the volume on Windows
// ("C:/", "//server/share/"). Ends with a slash.
std::string FileSystemRootOf(const std::string& nativeFolder);
