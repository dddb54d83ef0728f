// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/AtomicFile.h"
#include "platform/AtomicFileNames.h"

#include "platform/Exception.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <fstream>
#include <pthread.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>
#include <utility>

namespace {

constexpr int kCreateFlags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW;
constexpr mode_t kCreateMode = 0666;
// Names are unique by process and counter; a folder that holds them all
// anyway is not one to write into.
constexpr int kNameAttempts = 100;

std::atomic<bool> anonymousAllowed{true};
// An anonymous file is linked by its handle alone where the kernel allows
// that (since Linux 6.10, or with the right to read every folder), else
// through its entry in /proc: unknown (-1) until the first link tells.
std::atomic<int> linksByHandle{-1};
std::atomic<unsigned long> processId{0};

// The process as the writers need it, read once: a forked child reads its
// own id again.
unsigned long ProcessId() {
    static const int registered = ::pthread_atfork(nullptr, nullptr, [] { processId = 0; });
    (void)registered;
    unsigned long id = processId.load(std::memory_order_relaxed);
    if (id == 0) processId = id = static_cast<unsigned long>(::getpid());
    return id;
}

// The mode a new file gets: 0666 less the process's file mode mask, read
// where the kernel shows it; an unknown mask counts as none.
mode_t NewFileMode() {
    static const mode_t mode = [] {
        std::ifstream status("/proc/self/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(kCreateMode & ~std::stoul(line.substr(6), nullptr, 8));
        return static_cast<mode_t>(-1);
    }();
    return mode;
}

bool ProcProvidesLinks() {
    static const bool mounted = ::access("/proc/self/fd", X_OK) == 0;
    return mounted;
}

// Locks a temporary for as long as its writer holds it open. False when a
// sweep holds it, about to remove it. On a file system without locks the
// temporary stays unlocked, and sweeps leave it alone.
bool LockTemporary(int handle) {
    return ::flock(handle, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK;
}

// O_TMPFILE is refused in these ways by kernels and file systems without it.
bool AnonymousUnsupported(int error) {
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

// Local file systems report write errors when the bytes are written; network
// ones may keep them until the file is closed.
bool IsLocalFileSystem(long type) {
    constexpr long kLocal[] = {0xEF53 /* ext2-4 */, 0x58465342 /* xfs */, 0x9123683E /* btrfs */,
                               0x01021994 /* tmpfs */, 0xF2F52010 /* f2fs */};
    for (long local : kLocal)
        if (type == local) return true;
    return false;
}

bool ReportsErrorsAtClose(const TFolderHandle& folder) {
    int8_t& known = folder.Traits.ReportsErrorsAtClose;
    if (known < 0) {
        struct statfs info {};
        known = ::fstatfs(folder.Native(), &info) != 0 || !IsLocalFileSystem(static_cast<long>(info.f_type));
    }
    return known != 0;
}

// Links an open anonymous file into a folder under a name; 0 or the errno.
int LinkAnonymous(int handle, int folder, const char* name) {
    if (linksByHandle != 0) {
        if (::linkat(handle, "", folder, name, AT_EMPTY_PATH) == 0) {
            linksByHandle = 1;
            return 0;
        }
        if (errno != ENOENT && errno != EPERM) return errno;
        linksByHandle = 0;
    }
    char link[32] = "/proc/self/fd/";
    *std::to_chars(link + 14, link + sizeof link - 1, handle).ptr = '\0';
    if (::linkat(AT_FDCWD, link, folder, name, AT_SYMLINK_FOLLOW) != 0) return errno;
    return 0;
}

// Who the process writes files as, asked once.
struct TWriter {
    uid_t User = ::geteuid();
    gid_t Group = ::getegid();
    // The administrator replaces a file as its owner would have written it.
    bool MayGiveFilesAway() const { return User == 0; }
};

const TWriter& Writer() {
    static const TWriter writer;
    return writer;
}

void RemoveIfStale(int folder, const std::string& name) {
    struct stat named {};
    if (::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(named.st_mode) ||
        named.st_uid != Writer().User)
        return;
    const int handle = ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (handle < 0) return;
    // With the lock held no writer has it; the name must still lead to the
    // file that was locked.
    struct stat opened {};
    if (::flock(handle, LOCK_EX | LOCK_NB) == 0 && ::fstat(handle, &opened) == 0 && opened.st_ino == named.st_ino &&
        opened.st_dev == named.st_dev)
        ::unlinkat(folder, name.c_str(), 0);
    ::close(handle);
}

}  // namespace

void TAtomicFileWriter::Open() {
    const bool anonymous =
        anonymousAllowed && !FFolder->Traits.NoAnonymousFiles && (linksByHandle == 1 || ProcProvidesLinks());
    if (FTarget == TTarget::Unknown && anonymous) OpenAnonymous();
    if (FHandle < 0) OpenNamed();
}

void TAtomicFileWriter::OpenAnonymous() {
    FHandle = ::openat(FFolder->Native(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, kCreateMode);
    FAnonymous = FHandle >= 0;
    if (FAnonymous) return;
    if (!AnonymousUnsupported(errno)) RaiseFileError("Cannot create file", TargetPath(), errno);
    FFolder->Traits.NoAnonymousFiles = true;
}

void TAtomicFileWriter::OpenNamed() {
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        MakeTemporaryName(FTemporary, ProcessId());
        FHandle = ::openat(FFolder->Native(), FTemporary, kCreateFlags, kCreateMode);
        if (FHandle < 0) {
            const int error = errno;
            FTemporary[0] = '\0';
            if (error == EEXIST) continue;
            RaiseFileError("Cannot create file", TargetPath(), error);
        }
        struct stat created {};
        if (LockTemporary(FHandle) && ::fstat(FHandle, &created) == 0 && created.st_nlink > 0) return;
        ::close(FHandle);  // a sweep took it between its creation and the lock
        FHandle = -1;
        FTemporary[0] = '\0';
    }
    RaiseFileError("Cannot create file", TargetPath(), EEXIST);
}

void TAtomicFileWriter::Write(const void* buffer, size_t count) {
    const auto* bytes = static_cast<const char*>(buffer);
    while (count > 0) {
        const ssize_t written = ::write(FHandle, bytes, count);
        if (written < 0) {
            if (errno == EINTR) continue;
            RaiseFileError("Cannot write file", TargetPath(), errno);
        }
        bytes += written;
        count -= static_cast<size_t>(written);
    }
}

void TAtomicFileWriter::Overwrite(uint64_t offset, const void* buffer, size_t count) {
    const auto* bytes = static_cast<const char*>(buffer);
    while (count > 0) {
        const ssize_t written = ::pwrite(FHandle, bytes, count, static_cast<off_t>(offset));
        if (written < 0) {
            if (errno == EINTR) continue;
            RaiseFileError("Cannot write file", TargetPath(), errno);
        }
        bytes += written;
        offset += static_cast<uint64_t>(written);
        count -= static_cast<size_t>(written);
    }
}

// The target is looked at only now, and only when it may exist: most
// targets are new, and a new file needs no look before it takes its name.
void TAtomicFileWriter::Commit() {
    if (FDurability == TDurability::Synced && ::fsync(FHandle) != 0)
        RaiseFileError("Cannot write file", TargetPath(), errno);
    if (FAnonymous && PublishNew()) return;
    CheckExistingTarget();
    PublishByRenaming();
}

// A new file takes its name in one step, and only while the name is free;
// false when the name is taken. A write error that shows only at the close
// takes the name away again.
bool TAtomicFileWriter::PublishNew() {
    const int linked = LinkAnonymous(FHandle, FFolder->Native(), FName->c_str());
    if (linked == EEXIST) return false;
    if (linked != 0) RaiseFileError("Cannot create file", TargetPath(), linked);
    const int handle = std::exchange(FHandle, -1);
    if (::close(handle) != 0) {
        const int error = errno;
        ::unlinkat(FFolder->Native(), FName->c_str(), 0);
        RaiseFileError("Cannot write file", TargetPath(), error);
    }
    return true;
}

// An existing regular file that could not be overwritten is refused; one
// that could hands its permissions, and to the administrator its owner, on
// to the new file. The owner's write permission is read from the mode;
// anyone else's is asked of the system.
void TAtomicFileWriter::CheckExistingTarget() {
    const int folder = FFolder->Native();
    struct stat existing {};
    if (::fstatat(folder, FName->c_str(), &existing, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT) RaiseFileError("Cannot create file", TargetPath(), errno);
        return;
    }
    if (S_ISDIR(existing.st_mode)) RaiseFileError("Cannot create file", TargetPath(), EISDIR);
    if (!S_ISREG(existing.st_mode)) return;
    if ((existing.st_mode & 0222) == 0) RaiseFileError("Cannot create file", TargetPath(), EACCES);
    const TWriter& writer = Writer();
    if (writer.MayGiveFilesAway()) {
        // A file system without owners refuses; the file then stays root's,
        // as any copy made by root would.
        const bool keepsOwner = existing.st_uid == writer.User && existing.st_gid == writer.Group;
        if (!keepsOwner && ::fchown(FHandle, existing.st_uid, existing.st_gid) != 0) errno = 0;
    } else if (existing.st_uid == writer.User) {
        if ((existing.st_mode & S_IWUSR) == 0) RaiseFileError("Cannot create file", TargetPath(), EACCES);
    } else if (::faccessat(folder, FName->c_str(), W_OK, AT_EACCESS) != 0) {
        RaiseFileError("Cannot create file", TargetPath(), errno);
    }
    const mode_t mode = existing.st_mode & 0777;
    if (mode != NewFileMode()) ::fchmod(FHandle, mode);
}

// The temporary, named now if it is anonymous, replaces the target by a
// rename. Where the file system may keep write errors until a close,
// closing a second handle first reports them, while the first handle keeps
// the temporary locked until it is renamed.
void TAtomicFileWriter::PublishByRenaming() {
    if (ReportsErrorsAtClose(*FFolder)) {
        const int second = ::dup(FHandle);
        if (second < 0 || ::close(second) != 0) RaiseFileError("Cannot write file", TargetPath(), errno);
    }
    if (FAnonymous) NameAnonymous();
    const int folder = FFolder->Native();
    if (::renameat(folder, FTemporary, folder, FName->c_str()) != 0)
        RaiseFileError("Cannot create file", TargetPath(), errno);
    FTemporary[0] = '\0';
    ::close(std::exchange(FHandle, -1));
}

void TAtomicFileWriter::NameAnonymous() {
    LockTemporary(FHandle);
    for (int attempt = 1;; ++attempt) {
        MakeTemporaryName(FTemporary, ProcessId());
        const int linked = LinkAnonymous(FHandle, FFolder->Native(), FTemporary);
        if (linked == 0) return;
        FTemporary[0] = '\0';
        if (linked != EEXIST || attempt == kNameAttempts) RaiseFileError("Cannot create file", TargetPath(), linked);
    }
}

// The name goes before the handle, so a named temporary is never unlocked.
void TAtomicFileWriter::Discard() {
    if (FTemporary[0] != '\0') ::unlinkat(FFolder->Native(), FTemporary, 0);
    FTemporary[0] = '\0';
    if (FHandle >= 0) ::close(FHandle);
    FHandle = -1;
    FAnonymous = false;
}

void RemoveStaleTemporaries(const TFolderHandle& folder, const TFolderNames& names) {
    for (size_t i = 0; i < names.Count(); ++i)
        if (IsTemporaryName(names.At(i))) RemoveIfStale(folder.Native(), std::string(names.At(i)));
}

void RemoveStaleTemporaries(const std::string& nativeFolder) {
    const TFolderHandle folder = TFolderHandle::TryOpen(nativeFolder);
    if (folder.IsOpen()) RemoveStaleTemporaries(folder, folder.Names());
}

void AllowAnonymousTemporaries(bool allowed) {
    anonymousAllowed = allowed;
}
