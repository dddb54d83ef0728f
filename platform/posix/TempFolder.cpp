// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/TempFolder.h"

#include "platform/Exception.h"
#include "platform/TempFolderName.h"

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::string WithSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

[[noreturn]] void RaiseNotOwnFolder(const std::string& path) {
    throw Exception("The temporary folder \"" + path +
                    "\" is not a folder of this user's own; it was left alone.");
}

void RemoveTreeAt(int parent, const std::string& name);

// Takes over the descriptor: closedir releases it, or close does when fdopendir fails.
void RemoveContents(int folder) {
    DIR* dir = ::fdopendir(folder);
    if (!dir) {
        ::close(folder);
        return;
    }
    // Names are collected first, so that the folder does not change while readdir is still walking
    // it.
    std::vector<std::string> names;
    while (const dirent* item = ::readdir(dir)) {
        const std::string name = item->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    for (const std::string& name : names) RemoveTreeAt(::dirfd(dir), name);
    ::closedir(dir);
}

// Works relative to an open parent and follows no links, so a symbolic link is itself removed and
// its target stays untouched. What cannot be deleted is silently left behind.
void RemoveTreeAt(int parent, const std::string& name) {
    struct stat info {};
    if (::fstatat(parent, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return;
    if (S_ISDIR(info.st_mode)) {
        const int folder = ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (folder >= 0) RemoveContents(folder);
        ::unlinkat(parent, name.c_str(), AT_REMOVEDIR);
    } else {
        ::unlinkat(parent, name.c_str(), 0);
    }
}

}  // namespace

void EnsurePrivateFolder(const std::string& path) {
    // An existing folder is accepted here, subject to the checks of owner and mode below.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) RaiseFileError("Cannot create folder", path, errno);
    // Opening without following links pins the folder, so the checks and the mode change apply to
    // the same one.
    const int folder = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0) {
        if (errno == ELOOP || errno == ENOTDIR) RaiseNotOwnFolder(path);
        RaiseFileError("Cannot create folder", path, errno);
    }
    struct stat info {};
    if (::fstat(folder, &info) != 0 || info.st_uid != ::geteuid()) {
        ::close(folder);
        RaiseNotOwnFolder(path);
    }
    // Access for group or others is withdrawn: mode 0755 leaves 055 under the mask and is set to
    // 0700.
    if ((info.st_mode & 077) != 0 && ::fchmod(folder, 0700) != 0) {
        // Saved because close may overwrite errno.
        const int error = errno;
        ::close(folder);
        RaiseFileError("Cannot create folder", path, error);
    }
    ::close(folder);
}

std::string GetTempDir() {
    // TMPDIR comes first, which is how UseTempDir takes effect; an empty variable counts as unset.
    // The result ends in a slash, so callers can append a name directly.
    for (const char* variable : {"TMPDIR", "XDG_RUNTIME_DIR"}) {
        const std::string folder = Environment(variable);
        if (!folder.empty()) return WithSlash(folder);
    }
    return WithSlash(PrivateTmpFolder());
}

void UseTempDir(const std::string& folder) {
    ::setenv("TMPDIR", folder.c_str(), 1);
}

std::string PrivateTmpFolder() {
    const std::string own = "/tmp/tarnwick-" + std::to_string(::geteuid());
    EnsurePrivateFolder(own);
    return own;
}

// Does nothing when the parent cannot be opened or the folder is absent. A plain file or symbolic
// link under that name raises an exception instead of being deleted.
void DeleteTempFolder() {
    const std::string parent = GetTempDir();
    const int parentHandle = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parentHandle < 0) return;
    struct stat info {};
    const bool present = ::fstatat(parentHandle, kTempFolderName, &info, AT_SYMLINK_NOFOLLOW) == 0;
    if (present && !S_ISDIR(info.st_mode)) {
        ::close(parentHandle);
        RaiseNotOwnFolder(parent + kTempFolderName);
    }
    if (present) RemoveTreeAt(parentHandle, kTempFolderName);
    ::close(parentHandle);
}

std::string CreateUniqueFolder(const std::string& parent, const std::string& prefix) {
    // mkdtemp replaces the six X's in place, so pattern then holds the real name. No slash is
    // added: parent "/tmp/a/" and prefix "b" give "/tmp/a/bXXXXXX".
    std::string pattern = parent + prefix + "XXXXXX";
    if (!::mkdtemp(pattern.data())) RaiseFileError("Cannot create folder", pattern, errno);
    return pattern;
}
