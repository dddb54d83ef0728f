// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/ReadOnlyFile.h"

#include "platform/windows/Win32.h"

#include <algorithm>

namespace {

// Opens a regular disk file and reads from it at positions the caller names. TryOpen passes the
// handle and the size found at opening to the object, whose destructor closes the handle. ReadAt
// gives its own offset with each call, so reads need no order.
HANDLE AsHandle(std::intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

}  // namespace

// Others may go on writing, renaming or deleting the file meanwhile.
std::unique_ptr<TReadOnlyFile> TReadOnlyFile::TryOpen(const std::string& nativePath) {
    const HANDLE file = ::CreateFileW(Wide(nativePath).c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return nullptr;
    BY_HANDLE_FILE_INFORMATION info{};
    LARGE_INTEGER size{};
    // Pipes and devices can open too and are refused here; no object owns the handle yet, so this
    // branch closes it.
    if (::GetFileType(file) != FILE_TYPE_DISK || !::GetFileInformationByHandle(file, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || !::GetFileSizeEx(file, &size)) {
        ::CloseHandle(file);
        return nullptr;
    }
    return std::unique_ptr<TReadOnlyFile>(
        new TReadOnlyFile(reinterpret_cast<std::intptr_t>(file), static_cast<std::uint64_t>(size.QuadPart)));
}

TReadOnlyFile::~TReadOnlyFile() {
    ::CloseHandle(AsHandle(FHandle));
}

std::size_t TReadOnlyFile::ReadAt(std::uint64_t position, void* buffer, std::size_t count) const {
    std::size_t done = 0;
    while (done < count) {
        OVERLAPPED at{};
        const std::uint64_t offset = position + done;
        // The offset is split into 32-bit halves: 0x100000005 gives Offset 5 and OffsetHigh 1.
        at.Offset = static_cast<DWORD>(offset);
        at.OffsetHigh = static_cast<DWORD>(offset >> 32);
        // ReadFile counts in a DWORD, so 3 GiB takes at least three rounds.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(count - done, 1u << 30));
        DWORD got = 0;
        // The end of the file and a failed read both stop the loop; the caller sees only a short
        // count.
        if (!::ReadFile(AsHandle(FHandle), static_cast<char*>(buffer) + done, chunk, &got, &at) || got == 0) break;
        done += got;
    }
    return done;
}
