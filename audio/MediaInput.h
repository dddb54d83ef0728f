// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/ReadOnlyFile.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// The bytes a channel decodes: a whole file, a range of one, or a block of
// memory that the caller keeps alive while the channel lives.
class TMediaInput {
public:
    TMediaInput(const TMediaInput&) = delete;
    TMediaInput& operator=(const TMediaInput&) = delete;

    // `memory` true: `file` is the block's address and `length` its size
    // (which must not be 0). Otherwise `file` names a regular file; `length`
    // 0 takes everything from `offset` on. Null when it cannot be read.
    static std::unique_ptr<TMediaInput> Open(bool memory, const char* file, std::uint64_t offset,
                                             std::uint64_t length);

    std::uint64_t Size() const { return FSize; }
    // Reads up to `count` bytes at `position` of the range; returns how many.
    std::size_t ReadAt(std::uint64_t position, void* buffer, std::size_t count) const;
    std::vector<std::uint8_t> ReadAll() const;

private:
    TMediaInput() = default;

    std::unique_ptr<TReadOnlyFile> FFile;  // null for memory
    const std::uint8_t* FMemory = nullptr;
    std::uint64_t FOffset = 0;             // of the range in the file
    std::uint64_t FSize = 0;
};
