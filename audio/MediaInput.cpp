// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "audio/MediaInput.h"

#include <algorithm>
#include <cstring>

// Gives a file range or a caller's memory block one reading interface. Opening fixes the range's
// size, cut to what the file holds. ReadAt then checks positions against that size before choosing
// memory or file, and ReadAll is built on ReadAt. An offset equal to the file size opens an empty
// range.
std::unique_ptr<TMediaInput> TMediaInput::Open(bool memory, const char* file, std::uint64_t offset,
                                               std::uint64_t length) {
    if (file == nullptr) return nullptr;
    std::unique_ptr<TMediaInput> input(new TMediaInput);
    if (memory) {
        if (length == 0) return nullptr;
        input->FMemory = reinterpret_cast<const std::uint8_t*>(file) + offset;
        input->FSize = length;
        return input;
    }
    input->FFile = TReadOnlyFile::TryOpen(file);
    if (!input->FFile) return nullptr;
    const std::uint64_t fileSize = input->FFile->Size();
    if (offset > fileSize) return nullptr;
    input->FOffset = offset;
    input->FSize = length == 0 ? fileSize - offset : std::min(length, fileSize - offset);
    return input;
}

std::size_t TMediaInput::ReadAt(std::uint64_t position, void* buffer, std::size_t count) const {
    if (position >= FSize) return 0;
    // The check above keeps this subtraction from wrapping: with 100 bytes, position 90 and count
    // 20, 10 are read.
    count = static_cast<std::size_t>(std::min<std::uint64_t>(count, FSize - position));
    if (FMemory != nullptr) {
        std::memcpy(buffer, FMemory + position, count);
        return count;
    }
    return FFile->ReadAt(FOffset + position, buffer, count);
}

std::vector<std::uint8_t> TMediaInput::ReadAll() const {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(FSize));
    // A short read shrinks the vector, so callers can compare its size with Size().
    bytes.resize(ReadAt(0, bytes.data(), bytes.size()));
    return bytes;
}
