// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/ReadOnlyFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Opens a regular file and reads from it at given positions through one descriptor, which the
// object owns and closes when destroyed. The type check uses the open descriptor, not the path, so
// the file tested is the file read.
std::unique_ptr<TReadOnlyFile> TReadOnlyFile::TryOpen(const std::string& nativePath) {
    const int handle = ::open(nativePath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (handle < 0) return nullptr;
    struct stat status {};
    if (::fstat(handle, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(handle);
        return nullptr;
    }
    return std::unique_ptr<TReadOnlyFile>(new TReadOnlyFile(handle, static_cast<std::uint64_t>(status.st_size)));
}

TReadOnlyFile::~TReadOnlyFile() {
    ::close(static_cast<int>(FHandle));
}

// pread may deliver fewer bytes than asked for, hence the loop. A result below count means that
// the file's end or an error came first.
std::size_t TReadOnlyFile::ReadAt(std::uint64_t position, void* buffer, std::size_t count) const {
    std::size_t done = 0;
    while (done < count) {
        const ssize_t got = ::pread(static_cast<int>(FHandle), static_cast<char*>(buffer) + done, count - done,
                                    static_cast<off_t>(position + done));
        if (got <= 0) break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}
