#include "platform/FileTransactionSystem.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// Locks a journal for as long as its handle is open; -1 with EBUSY when
// another run holds it.
int Locked(int handle) {
    if (handle < 0 || ::flock(handle, LOCK_EX | LOCK_NB) == 0) return handle;
    ::close(handle);
    errno = EBUSY;
    return -1;
}

}  // namespace

int CreateLockedJournal(const std::string& journal) {
    const int handle = ::open(journal.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (handle < 0 && errno == EEXIST) errno = EBUSY;
    return Locked(handle);
}

int OpenLockedJournal(const std::string& journal) {
    return Locked(::open(journal.c_str(), O_RDONLY | O_CLOEXEC));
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

std::string ReadWholeFile(int handle) {
    std::string bytes;
    char buffer[4096];
    for (ssize_t got; (got = ::read(handle, buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, static_cast<size_t>(got));
    return bytes;
}

bool SyncFile(int handle) {
    return ::fsync(handle) == 0;
}

void CloseFile(int handle) {
    ::close(handle);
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

unsigned long CurrentProcessId() {
    return static_cast<unsigned long>(::getpid());
}
