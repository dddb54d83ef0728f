// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// A regular file read at any position, as decoders read. Opening never
// waits: a named pipe or a device in its place is refused.
class TReadOnlyFile {
public:
    // Null when the path names no regular file that can be read.
    static std::unique_ptr<TReadOnlyFile> TryOpen(const std::string& nativePath);
    ~TReadOnlyFile();
    TReadOnlyFile(const TReadOnlyFile&) = delete;
    TReadOnlyFile& operator=(const TReadOnlyFile&) = delete;

    std::uint64_t Size() const { return FSize; }
    // Reads up to `count` bytes at `position`; returns how many, fewer at the
    // end of the file or on an error.
    std::size_t ReadAt(std::uint64_t position, void* buffer, std::size_t count) const;

private:
    TReadOnlyFile(std::intptr_t handle, std::uint64_t size) : FHandle(handle), FSize(size) {}

    std::intptr_t FHandle;
    std::uint64_t FSize;
};
