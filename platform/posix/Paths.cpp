// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/PathsSystem.h"

#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>

bool NativePathExists(const std::string& nativePath) {
    struct stat info {};
    return ::lstat(nativePath.c_str(), &info) == 0;
}

std::string SpellingInFolder(const std::string& nativeFolder, const std::string& name) {
    const std::string path = nativeFolder.empty()         ? name
                             : nativeFolder.back() == '/' ? nativeFolder + name
                                                          : nativeFolder + "/" + name;
    return NativePathExists(path) ? name : std::string();
}

bool NativeFileOrLinkExists(const std::string& nativePath) {
    struct stat info {};
    return ::lstat(nativePath.c_str(), &info) == 0 && (S_ISREG(info.st_mode) || S_ISLNK(info.st_mode));
}

std::vector<std::string> FolderEntryNames(const std::string& nativeFolder) {
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(nativeFolder.empty() ? "." : nativeFolder.c_str())) {
        while (const dirent* item = ::readdir(dir)) {
            const std::string name = item->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        ::closedir(dir);
    }
    return names;
}

int CreateOneFolder(const std::string& nativePath) {
    return ::mkdir(nativePath.c_str(), 0777) == 0 ? 0 : errno;
}

size_t NativeRootLength(const std::string& nativePath) {
    return !nativePath.empty() && nativePath[0] == '/' ? 1 : 0;
}

// Any byte string is a plain name here; what leads out of the folder is
// refused for every system alike.
bool SystemAltersComponent(std::string_view) {
    return false;
}

bool WildcardsRefusedInNames() {
    return false;
}
