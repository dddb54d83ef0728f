// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/FileTransactionSystem.h"

#include "platform/AtomicFile.h"
#include "platform/AtomicFileNames.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// On a file system without locks a journal stays unlocked, and runs are
// not kept apart there.
bool LockedNow(int handle) {
    return ::flock(handle, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK;
}

// A journal locked after it was opened may have been removed by the run
// that held it, and another made in its place: only the file that still has
// the name is the journal.
bool StillNamed(const std::string& journal, const struct stat& opened) {
    struct stat named {};
    return ::lstat(journal.c_str(), &named) == 0 && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino;
}

int Fail(int handle, TJournalState& state, TJournalState why) {
    const int error = errno;
    if (handle >= 0) ::close(handle);
    errno = error;
    state = why;
    return -1;
}

// Opens a journal that is there already; -1 with ENOENT when none is.
int OpenExisting(const std::string& journal, TJournalState& state) {
    const int handle = ::open(journal.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (handle < 0) {
        const bool notAFile = errno == ELOOP || errno == EISDIR || errno == ENXIO;
        return Fail(handle, state, notAFile ? TJournalState::NotAFile : TJournalState::Failed);
    }
    struct stat opened {};
    if (::fstat(handle, &opened) != 0) return Fail(handle, state, TJournalState::Failed);
    if (!S_ISREG(opened.st_mode)) return Fail(handle, state, TJournalState::NotAFile);
    if (!LockedNow(handle)) return Fail(handle, state, TJournalState::Busy);
    if (!StillNamed(journal, opened)) {
        errno = ENOENT;
        return Fail(handle, state, TJournalState::Failed);
    }
    state = TJournalState::Existing;
    return handle;
}

// A new journal, locked under a temporary name and then linked to its own,
// so that no other run ever sees it unlocked. Where the file system has no
// hard links it is created under its name and locked at once. EAGAIN when
// another run's sweep of stale temporaries took the temporary first.
int CreateLocked(const std::string& journal, TJournalState& state) {
    char name[kTemporaryNameSize];
    MakeTemporaryName(name, CurrentProcessId());
    const std::string temporary = FolderOf(journal) + "/" + name;
    const int handle = ::open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (handle < 0) return Fail(handle, state, TJournalState::Failed);
    if (!LockedNow(handle)) {
        errno = EAGAIN;
        return Fail(handle, state, TJournalState::Failed);
    }
    const bool linked = ::link(temporary.c_str(), journal.c_str()) == 0;
    const int error = linked || errno != ENOENT ? errno : EAGAIN;
    ::unlink(temporary.c_str());
    if (linked) {
        // A run killed between the temporary's creation and its link left one.
        RemoveStaleTemporaries(FolderOf(journal));
        state = TJournalState::Created;
        return handle;
    }
    ::close(handle);
    errno = error;
    if (error != EPERM && error != EOPNOTSUPP) return Fail(-1, state, TJournalState::Failed);
    const int direct = ::open(journal.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (direct < 0) return Fail(direct, state, TJournalState::Failed);
    LockedNow(direct);
    state = TJournalState::Created;
    return direct;
}

}  // namespace

int OpenRunJournal(const std::string& journal, TJournalState& state) {
    // A journal can change hands between the looks; a few more settle it.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const int existing = OpenExisting(journal, state);
        if (existing >= 0 || state != TJournalState::Failed || errno != ENOENT) return existing;
        const int created = CreateLocked(journal, state);
        if (created >= 0 || (errno != EEXIST && errno != EAGAIN)) return created;
    }
    state = TJournalState::Busy;
    return -1;
}

int CreateNewFile(const std::string& path) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
}

bool WriteToFile(int handle, const void* bytes, size_t count) {
    const auto* next = static_cast<const char*>(bytes);
    while (count > 0) {
        const ssize_t written = ::write(handle, next, count);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        next += written;
        count -= static_cast<size_t>(written);
    }
    return true;
}

std::string ReadFromStart(int handle, size_t limit) {
    std::string bytes;
    char buffer[65536];
    while (bytes.size() < limit) {
        const ssize_t got = ::pread(handle, buffer, std::min(sizeof buffer, limit - bytes.size()),
                                    static_cast<off_t>(bytes.size()));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        bytes.append(buffer, static_cast<size_t>(got));
    }
    return bytes;
}

bool EmptyFile(int handle) {
    return ::ftruncate(handle, 0) == 0 && ::lseek(handle, 0, SEEK_SET) == 0 && ::fsync(handle) == 0;
}

bool SyncFile(int handle) {
    return ::fsync(handle) == 0;
}

void CloseFile(int handle) {
    if (handle >= 0) ::close(handle);
}

void KeepAttributesOf(const std::string& target, int handle) {
    struct stat existing {};
    if (::stat(target.c_str(), &existing) == 0) ::fchmod(handle, existing.st_mode & 07777);
}

void SyncFolderOf(const std::string& path) {
    const int handle = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0) return;
    ::fsync(handle);
    ::close(handle);
}

bool RenameReplacing(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str()) == 0;
}

bool DeleteOneFile(const std::string& path) {
    return ::unlink(path.c_str()) == 0;
}

bool PathIsFolder(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

void RemoveEmptyFolder(const std::string& path) {
    ::rmdir(path.c_str());
}

std::string RealNativePath(const std::string& path) {
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

unsigned long CurrentProcessId() {
    return static_cast<unsigned long>(::getpid());
}
