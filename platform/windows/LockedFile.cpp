// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/LockedFile.h"

#include "platform/Exception.h"
#include "platform/windows/Win32.h"

#include <algorithm>
#include <cerrno>
#include <utility>

namespace {

// A name that keeps changing under the opener (links planted again and
// again) is given up on.
constexpr int kOpenAttempts = 100;

HANDLE AsHandle(int handle) {
    return ::LongToHandle(handle);
}

// Others may read, write or delete the file meanwhile, as on Linux; the
// lock is what keeps writers apart. A link is opened as itself.
HANDLE OpenItself(const std::string& path) {
    return ::CreateFileW(Wide(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

bool IsLink(HANDLE file) {
    FILE_ATTRIBUTE_TAG_INFO info{};
    return ::GetFileInformationByHandleEx(file, FileAttributeTagInfo, &info, sizeof info) &&
           (info.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

int OpenOwnFile(const std::string& path) {
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
        const HANDLE file = OpenItself(path);
        if (file == INVALID_HANDLE_VALUE) RaiseFileError("Cannot open file", path, LastErrno());
        if (!IsLink(file)) return ::HandleToLong(file);
        ::CloseHandle(file);
        if (!::DeleteFileW(Wide(path).c_str()) && ::GetLastError() != ERROR_FILE_NOT_FOUND)
            RaiseFileError("Cannot open file", path, LastErrno());
    }
    RaiseFileError("Cannot open file", path, ELOOP);
}

int64_t SizeOf(int handle, const std::string& path) {
    LARGE_INTEGER size;
    if (!::GetFileSizeEx(AsHandle(handle), &size)) RaiseFileError("Cannot open file", path, LastErrno());
    return size.QuadPart;
}

OVERLAPPED At(int64_t position) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(position);
    at.OffsetHigh = static_cast<DWORD>(static_cast<uint64_t>(position) >> 32);
    return at;
}

}  // namespace

// The lock covers every byte the file can have, so that it also holds
// against writers that lock only what they append.
TLockedFile::TLockedFile(std::string nativePath) : FPath(std::move(nativePath)), FHandle(OpenOwnFile(FPath)) {
    if (::GetFileType(AsHandle(FHandle)) != FILE_TYPE_DISK) {
        ::CloseHandle(AsHandle(FHandle));
        throw Exception("Cannot open file \"" + FPath + "\". Not a regular file");
    }
    OVERLAPPED whole = At(0);
    if (!::LockFileEx(AsHandle(FHandle), LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole)) {
        const int error = LastErrno();
        ::CloseHandle(AsHandle(FHandle));
        RaiseFileError("Cannot lock file", FPath, error);
    }
}

// Closing the handle releases the lock.
TLockedFile::~TLockedFile() {
    ::CloseHandle(AsHandle(FHandle));
}

bool TLockedFile::EndsWithLineBreak() const {
    const int64_t size = SizeOf(FHandle, FPath);
    char last = '\n';
    OVERLAPPED at = At(size - 1);
    DWORD got = 0;
    if (size > 0 && (!::ReadFile(AsHandle(FHandle), &last, 1, &got, &at) || got != 1))
        RaiseFileError("Cannot read file", FPath, LastErrno());
    return last == '\n';
}

void TLockedFile::Append(const std::string& bytes) {
    const int64_t before = SizeOf(FHandle, FPath);
    int64_t position = before;
    for (size_t done = 0; done < bytes.size();) {
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 30));
        OVERLAPPED at = At(position);
        DWORD written = 0;
        if (!::WriteFile(AsHandle(FHandle), bytes.data() + done, chunk, &written, &at))
            TakeBack(before, LastErrno());
        if (written == 0) TakeBack(before, EIO);
        done += written;
        position += written;
    }
    if (!::FlushFileBuffers(AsHandle(FHandle))) TakeBack(before, LastErrno());
}

// Under the lock nobody else has written since, so cutting back removes
// exactly this holder's part.
void TLockedFile::TakeBack(int64_t size, int error) {
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = size;
    ::SetFileInformationByHandle(AsHandle(FHandle), FileEndOfFileInfo, &end, sizeof end);
    RaiseFileError("Cannot write file", FPath, error);
}
