#include "platform/AtomicFile.h"
#include "platform/AtomicFileNames.h"

#include "platform/Exception.h"

#include <atomic>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <utility>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kCreateFlags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW;
// Names are unique by process and counter; a folder that holds them all
// anyway is not one to write into.
constexpr int kNameAttempts = 100;

std::atomic<bool> anonymousAllowed{true};

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string TemporaryName(const std::string& folder) {
    return ::TemporaryName(folder, static_cast<unsigned long>(::getpid()));
}

// An anonymous file gets its name through its link in /proc.
bool AnonymousTemporariesWork() {
    static const bool procMounted = ::access("/proc/self/fd", X_OK) == 0;
    return procMounted && anonymousAllowed;
}

std::string LinkOf(int handle) {
    return "/proc/self/fd/" + std::to_string(handle);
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

void RemoveIfStale(int folder, const std::string& name) {
    struct stat named {};
    if (::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(named.st_mode) ||
        named.st_uid != ::geteuid())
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

TAtomicFileWriter::TAtomicFileWriter(std::string target, TDurability durability)
    : FTarget(std::move(target)), FFolder(FolderOf(FTarget)), FDurability(durability) {
    if (AnonymousTemporariesWork()) OpenAnonymous();
    if (FHandle < 0) OpenNamed();
}

TAtomicFileWriter::~TAtomicFileWriter() {
    Discard();
}

void TAtomicFileWriter::OpenAnonymous() {
    FHandle = ::open(FFolder.empty() ? "." : FFolder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    FAnonymous = FHandle >= 0;
    if (!FAnonymous && !AnonymousUnsupported(errno)) RaiseFileError("Cannot create file", FTarget, errno);
}

void TAtomicFileWriter::OpenNamed() {
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::string name = TemporaryName(FFolder);
        FHandle = ::open(name.c_str(), kCreateFlags, 0666);
        if (FHandle < 0 && errno == EEXIST) continue;
        if (FHandle < 0) RaiseFileError("Cannot create file", FTarget, errno);
        struct stat created {};
        if (LockTemporary(FHandle) && ::fstat(FHandle, &created) == 0 && created.st_nlink > 0) {
            FTemporary = name;
            return;
        }
        ::close(FHandle);  // a sweep took it between its creation and the lock
        FHandle = -1;
    }
    RaiseFileError("Cannot create file", FTarget, EEXIST);
}

void TAtomicFileWriter::Write(const void* buffer, size_t count) {
    const auto* bytes = static_cast<const char*>(buffer);
    while (count > 0) {
        const ssize_t written = ::write(FHandle, bytes, count);
        if (written < 0) {
            if (errno == EINTR) continue;
            RaiseFileError("Cannot write file", FTarget, errno);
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
            RaiseFileError("Cannot write file", FTarget, errno);
        }
        bytes += written;
        offset += static_cast<uint64_t>(written);
        count -= static_cast<size_t>(written);
    }
}

// The target is looked at only now: most targets are new, and a new file
// needs no look before it takes its name.
void TAtomicFileWriter::Commit() {
    if (FDurability == TDurability::Synced && ::fsync(FHandle) != 0)
        RaiseFileError("Cannot write file", FTarget, errno);
    if (FAnonymous && PublishNew()) return;
    CheckExistingTarget();
    PublishByRenaming();
}

// An existing regular file keeps its permissions; one that could not be
// overwritten is refused. A link or special file is replaced, never followed.
void TAtomicFileWriter::CheckExistingTarget() {
    struct stat existing {};
    if (::lstat(FTarget.c_str(), &existing) != 0) {
        if (errno != ENOENT) RaiseFileError("Cannot create file", FTarget, errno);
        return;
    }
    if (S_ISDIR(existing.st_mode)) RaiseFileError("Cannot create file", FTarget, EISDIR);
    if (!S_ISREG(existing.st_mode)) return;
    if ((existing.st_mode & 0222) == 0) RaiseFileError("Cannot create file", FTarget, EACCES);
    if (::faccessat(AT_FDCWD, FTarget.c_str(), W_OK, AT_EACCESS) != 0)
        RaiseFileError("Cannot create file", FTarget, errno);
    ::fchmod(FHandle, existing.st_mode & 07777);
}

// A new file takes its name in one step, and only while the name is free;
// false when the name is taken. A write error that shows only at
// the close takes the name away again.
bool TAtomicFileWriter::PublishNew() {
    if (::linkat(AT_FDCWD, LinkOf(FHandle).c_str(), AT_FDCWD, FTarget.c_str(), AT_SYMLINK_FOLLOW) != 0) {
        if (errno == EEXIST) return false;
        RaiseFileError("Cannot create file", FTarget, errno);
    }
    const int handle = std::exchange(FHandle, -1);
    if (::close(handle) != 0) {
        const int error = errno;
        ::unlink(FTarget.c_str());
        RaiseFileError("Cannot write file", FTarget, error);
    }
    return true;
}

// The temporary, named now if it is anonymous, replaces the target by a
// rename. Closing a second handle first flushes what network file systems
// keep until a close and reports their write errors, while the first handle
// keeps the temporary locked until it is renamed.
void TAtomicFileWriter::PublishByRenaming() {
    const int second = ::dup(FHandle);
    if (second < 0 || ::close(second) != 0) RaiseFileError("Cannot write file", FTarget, errno);
    if (FAnonymous) NameAnonymous();
    if (::rename(FTemporary.c_str(), FTarget.c_str()) != 0) RaiseFileError("Cannot create file", FTarget, errno);
    FTemporary.clear();
    ::close(std::exchange(FHandle, -1));
}

void TAtomicFileWriter::NameAnonymous() {
    LockTemporary(FHandle);
    for (int attempt = 0; FTemporary.empty(); ++attempt) {
        const std::string name = TemporaryName(FFolder);
        if (::linkat(AT_FDCWD, LinkOf(FHandle).c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
            FTemporary = name;
        else if (errno != EEXIST || attempt + 1 == kNameAttempts)
            RaiseFileError("Cannot create file", FTarget, errno);
    }
}

// The name goes before the handle, so a named temporary is never unlocked.
void TAtomicFileWriter::Discard() {
    if (!FTemporary.empty()) ::unlink(FTemporary.c_str());
    FTemporary.clear();
    if (FHandle >= 0) ::close(FHandle);
    FHandle = -1;
}

void RemoveStaleTemporaries(const std::string& nativeFolder) {
    const int folder = ::open(nativeFolder.empty() ? "." : nativeFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return;
    DIR* dir = ::fdopendir(folder);
    if (!dir) {
        ::close(folder);
        return;
    }
    std::vector<std::string> temporaries;
    while (const dirent* item = ::readdir(dir))
        if (IsTemporaryName(item->d_name)) temporaries.emplace_back(item->d_name);
    for (const std::string& name : temporaries) RemoveIfStale(::dirfd(dir), name);
    ::closedir(dir);
}

void AllowAnonymousTemporaries(bool allowed) {
    anonymousAllowed = allowed;
}
