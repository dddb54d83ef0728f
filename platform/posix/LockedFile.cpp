// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/LockedFile.h"

#include "platform/Exception.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// A name that keeps changing under the opener (links planted again and
// again) is given up on.
constexpr int kOpenAttempts = 100;

// Not waiting at the open keeps a FIFO in the file's place from blocking,
// and a terminal from becoming the controlling one.
int OpenOwnFile(const std::string& path) {
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
        const int handle =
            ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
        if (handle >= 0) return handle;
        if (errno != ELOOP || (::unlink(path.c_str()) != 0 && errno != ENOENT))
            RaiseFileError("Cannot open file", path, errno);
    }
    RaiseFileError("Cannot open file", path, ELOOP);
}

void LockWaiting(int handle, const std::string& path) {
    while (::flock(handle, LOCK_EX) != 0)
        if (errno != EINTR) RaiseFileError("Cannot lock file", path, errno);
}

off_t SizeOf(int handle, const std::string& path) {
    struct stat info {};
    if (::fstat(handle, &info) != 0) RaiseFileError("Cannot open file", path, errno);
    return info.st_size;
}

}  // namespace

TLockedFile::TLockedFile(std::string nativePath) : FPath(std::move(nativePath)), FHandle(OpenOwnFile(FPath)) {
    struct stat info {};
    const bool known = ::fstat(FHandle, &info) == 0;
    const int error = errno;
    if (!known || !S_ISREG(info.st_mode)) {
        ::close(FHandle);
        if (!known) RaiseFileError("Cannot open file", FPath, error);
        throw Exception("Cannot open file \"" + FPath + "\". Not a regular file");
    }
    try {
        LockWaiting(FHandle, FPath);
    } catch (...) {
        ::close(FHandle);
        throw;
    }
}

TLockedFile::~TLockedFile() {
    ::close(FHandle);
}

bool TLockedFile::EndsWithLineBreak() const {
    const off_t size = SizeOf(FHandle, FPath);
    char last = '\n';
    if (size > 0 && ::pread(FHandle, &last, 1, size - 1) != 1) RaiseFileError("Cannot read file", FPath, errno);
    return last == '\n';
}

void TLockedFile::Append(const std::string& bytes) {
    const off_t before = SizeOf(FHandle, FPath);
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t written = ::write(FHandle, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) TakeBack(before, written < 0 ? errno : EIO);
        done += static_cast<size_t>(written);
    }
    if (::fsync(FHandle) != 0) TakeBack(before, errno);
}

// Under the lock nobody else has written since, so cutting back removes
// exactly this holder's part.
void TLockedFile::TakeBack(int64_t size, int error) {
    if (::ftruncate(FHandle, static_cast<off_t>(size)) == 0) ::fsync(FHandle);
    RaiseFileError("Cannot write file", FPath, error);
}
