// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "audio/MediaInput.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

TMediaInput::~TMediaInput() {
    if (FHandle >= 0) ::close(FHandle);
}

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
    // Non-blocking, so that a named pipe given as a file cannot hang the caller.
    input->FHandle = ::open(file, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat status {};
    if (input->FHandle < 0 || ::fstat(input->FHandle, &status) != 0 || !S_ISREG(status.st_mode)) return nullptr;
    const auto fileSize = static_cast<std::uint64_t>(status.st_size);
    if (offset > fileSize) return nullptr;
    input->FOffset = offset;
    input->FSize = length == 0 ? fileSize - offset : std::min(length, fileSize - offset);
    return input;
}

std::size_t TMediaInput::ReadAt(std::uint64_t position, void* buffer, std::size_t count) const {
    if (position >= FSize) return 0;
    count = static_cast<std::size_t>(std::min<std::uint64_t>(count, FSize - position));
    if (FMemory != nullptr) {
        std::memcpy(buffer, FMemory + position, count);
        return count;
    }
    std::size_t done = 0;
    while (done < count) {
        const ssize_t got = ::pread(FHandle, static_cast<char*>(buffer) + done, count - done,
                                    static_cast<off_t>(FOffset + position + done));
        if (got <= 0) break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

std::vector<std::uint8_t> TMediaInput::ReadAll() const {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(FSize));
    bytes.resize(ReadAt(0, bytes.data(), bytes.size()));
    return bytes;
}
