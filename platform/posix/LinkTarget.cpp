// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/LinkTarget.h"

#include "platform/Exception.h"

#include <cerrno>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// As many links in a row as the system itself follows.
constexpr int kMaxLinks = 40;

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

std::string LinkTargetOf(const std::string& nativePath) {
    std::string path = nativePath;
    for (int links = 0; links <= kMaxLinks; ++links) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
        char target[PATH_MAX];
        const ssize_t length = ::readlink(path.c_str(), target, sizeof target);
        if (length < 0) RaiseFileError("Cannot open file", nativePath, errno);
        if (static_cast<size_t>(length) == sizeof target) RaiseFileError("Cannot open file", nativePath, ENAMETOOLONG);
        const std::string next(target, static_cast<size_t>(length));
        path = !next.empty() && next[0] == '/' ? next : FolderOf(path) + next;
    }
    RaiseFileError("Cannot open file", nativePath, ELOOP);
}
