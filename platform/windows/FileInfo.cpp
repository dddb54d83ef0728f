// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/FileInfo.h"

#include "platform/windows/Win32.h"


namespace {

std::string WithSlashes(std::string path) {
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

}  // namespace

TFileStatus FileStatusOf(const std::string& nativePath) {
    WIN32_FILE_ATTRIBUTE_DATA info;
    if (!::GetFileAttributesExW(Wide(nativePath).c_str(), GetFileExInfoStandard, &info)) {
        const DWORD error = ::GetLastError();
        const bool missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
        return {missing ? TFileStatus::TKind::Missing : TFileStatus::TKind::Unreadable, 0};
    }
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return {TFileStatus::TKind::Other, 0};
    return {TFileStatus::TKind::Regular, (static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow};
}

// The volume's own path: the drive ("C:/"), the share ("//server/share/") or
// the folder a volume is mounted on.
std::string FileSystemRootOf(const std::string& nativeFolder) {
    wchar_t volume[MAX_PATH + 1];
    if (!::GetVolumePathNameW(Wide(nativeFolder).c_str(), volume, MAX_PATH + 1)) return "/";
    std::string root = WithSlashes(Narrow(volume));
    if (root.empty() || root.back() != '/') root += '/';
    return root;
}
