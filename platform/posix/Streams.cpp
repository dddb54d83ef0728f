// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/Streams.h"
#include "platform/StreamsSystem.h"

#include "platform/Exception.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

// Opening does not wait: a FIFO without a writer would block the open, and a
// terminal must not become the program's controlling one. Only regular files
// are read; the flag that kept the open from waiting is then cleared.
int OpenRegularFileForReading(const std::string& path, int64_t& size) {
    const int handle = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (handle < 0) RaiseFileError("Cannot open file", path, errno);
    const auto refuse = [&](const char* reason) {
        ::close(handle);
        throw Exception("Cannot open file \"" + path + "\". " + reason);
    };
    struct stat info {};
    if (::fstat(handle, &info) != 0) refuse(std::strerror(errno));
    if (S_ISDIR(info.st_mode)) refuse(std::strerror(EISDIR));
    if (!S_ISREG(info.st_mode)) refuse("Not a regular file");
    const int flags = ::fcntl(handle, F_GETFL);
    if (flags < 0 || ::fcntl(handle, F_SETFL, flags & ~O_NONBLOCK) != 0) refuse(std::strerror(errno));
    size = info.st_size;
    return handle;
}

size_t ReadFileAt(int handle, void* buffer, size_t count, int64_t position) {
    ssize_t got;
    do {
        got = ::pread(handle, buffer, count, position);
    } while (got < 0 && errno == EINTR);
    if (got < 0) throw Exception(std::strerror(errno));
    return static_cast<size_t>(got);
}

void CloseReadHandle(int handle) {
    if (handle >= 0) ::close(handle);
}

bool TryReadFileBytes(const std::string& nativePath, std::string& bytes) {
    std::ifstream file(nativePath, std::ios::binary);
    if (!file) return false;
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}

bool TryReadFileHead(const std::string& nativePath, size_t maxBytes, std::string& bytes) {
    bytes.clear();
    // Non-blocking, so that a pipe put in a file's place cannot hang the reader.
    const int handle = ::open(nativePath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (handle < 0) return false;
    struct stat info {};
    if (::fstat(handle, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(handle);
        errno = EINVAL;
        return false;
    }
    bytes.resize(std::min<uint64_t>(static_cast<uint64_t>(info.st_size), maxBytes));
    size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t count = ::read(handle, bytes.data() + got, bytes.size() - got);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) break;
        got += static_cast<size_t>(count);
    }
    bytes.resize(got);
    ::close(handle);
    return true;
}
