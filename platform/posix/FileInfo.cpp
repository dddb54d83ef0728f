// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/FileInfo.h"

#include <cerrno>
#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;

TFileStatus FileStatusOf(const std::string& nativePath) {
    struct stat info {};
    // stat follows links, so a dangling link counts as Missing, while a path that runs through a
    // regular file (ENOTDIR) is Unreadable.
    if (::stat(nativePath.c_str(), &info) != 0)
        return {errno == ENOENT ? TFileStatus::TKind::Missing : TFileStatus::TKind::Unreadable, 0};
    if (!S_ISREG(info.st_mode)) return {TFileStatus::TKind::Other, 0};
    return {TFileStatus::TKind::Regular, static_cast<uint64_t>(info.st_size)};
}

// The highest folder on the same device.
std::string FileSystemRootOf(const std::string& nativeFolder) {
    fs::path root = nativeFolder;
    struct stat info {};
    if (::stat(root.c_str(), &info) != 0) return "/";
    root = root.lexically_normal();
    // A trailing slash leaves an empty last component: "/mnt/a/" is cut to "/mnt/a", or the first
    // parent would be the same folder.
    if (!root.has_filename()) root = root.parent_path();
    for (struct stat parent {}; root.has_relative_path(); root = root.parent_path()) {
        // Moves up only while the parent can be read and shares the device, so a mount point stops
        // at itself.
        if (::stat(root.parent_path().c_str(), &parent) != 0 || parent.st_dev != info.st_dev) break;
    }
    std::string result = root.string();
    if (result.back() != '/') result += '/';
    return result;
}
