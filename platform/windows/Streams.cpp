// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/Streams.h"
#include "platform/StreamsSystem.h"

#include "platform/Exception.h"
#include "platform/windows/Win32.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// Others may go on reading, writing, renaming or deleting the file while it
// is read, as they may on Linux. Backup semantics let a folder open too, so
// that it is refused with the same words as on Linux.
HANDLE OpenForReading(const std::string& path) {
    return ::CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// 0 for a regular file of a disk; else the errno that says why not.
int IrregularFileError(HANDLE file) {
    BY_HANDLE_FILE_INFORMATION info;
    if (::GetFileType(file) != FILE_TYPE_DISK) return EINVAL;
    if (!::GetFileInformationByHandle(file, &info)) return LastErrno();
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return EISDIR;
    return 0;
}

int64_t SizeOf(HANDLE file) {
    LARGE_INTEGER size;
    return ::GetFileSizeEx(file, &size) ? size.QuadPart : -1;
}

}  // namespace

int OpenRegularFileForReading(const std::string& path, int64_t& size) {
    const HANDLE file = OpenForReading(path);
    if (file == INVALID_HANDLE_VALUE) RaiseFileError("Cannot open file", path, LastErrno());
    const auto refuse = [&](const char* reason) {
        ::CloseHandle(file);
        throw Exception("Cannot open file \"" + path + "\". " + reason);
    };
    const int error = IrregularFileError(file);
    if (error == EISDIR) refuse(std::strerror(EISDIR));
    if (error == EINVAL) refuse("Not a regular file");
    if (error != 0) refuse(std::strerror(error));
    size = SizeOf(file);
    if (size < 0) refuse(std::strerror(LastErrno()));
    return ::HandleToLong(file);
}

size_t ReadFileAt(int handle, void* buffer, size_t count, int64_t position) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(position);
    at.OffsetHigh = static_cast<DWORD>(static_cast<uint64_t>(position) >> 32);
    DWORD got = 0;
    const DWORD wanted = static_cast<DWORD>(std::min<size_t>(count, 1u << 30));
    if (!::ReadFile(::LongToHandle(handle), buffer, wanted, &got, &at) && ::GetLastError() != ERROR_HANDLE_EOF)
        throw Exception(std::strerror(LastErrno()));
    return got;
}

void CloseReadHandle(int handle) {
    if (handle != ::HandleToLong(INVALID_HANDLE_VALUE)) ::CloseHandle(::LongToHandle(handle));
}

namespace {

// Reads up to `maxBytes` of an open regular file from its start.
bool ReadHead(HANDLE file, size_t maxBytes, std::string& bytes) {
    const int error = IrregularFileError(file);
    const int64_t size = error == 0 ? SizeOf(file) : -1;
    if (size < 0) {
        errno = error != 0 ? error : LastErrno();
        return false;
    }
    bytes.resize(std::min<uint64_t>(static_cast<uint64_t>(size), maxBytes));
    size_t got = 0;
    while (got < bytes.size()) {
        const DWORD wanted = static_cast<DWORD>(std::min<size_t>(bytes.size() - got, 1u << 30));
        DWORD count = 0;
        if (!::ReadFile(file, bytes.data() + got, wanted, &count, nullptr) || count == 0) break;
        got += count;
    }
    bytes.resize(got);
    return true;
}

bool ReadWhole(const std::string& nativePath, size_t maxBytes, std::string& bytes) {
    bytes.clear();
    const HANDLE file = OpenForReading(nativePath);
    if (file == INVALID_HANDLE_VALUE) {
        errno = LastErrno();
        return false;
    }
    const bool read = ReadHead(file, maxBytes, bytes);
    const int error = errno;
    ::CloseHandle(file);
    errno = error;
    return read;
}

}  // namespace

bool TryReadFileBytes(const std::string& nativePath, std::string& bytes) {
    return ReadWhole(nativePath, SIZE_MAX, bytes);
}

bool TryReadFileHead(const std::string& nativePath, size_t maxBytes, std::string& bytes) {
    if (ReadWhole(nativePath, maxBytes, bytes)) return true;
    if (errno == EISDIR) errno = EINVAL;
    return false;
}
