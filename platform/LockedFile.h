// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <string>

// A file that several processes write in turn: opened for appending,
// created when missing, and held under an exclusive lock for as long as the
// object lives. Another holder of the lock is waited for. A link in the
// file's place is removed and the file made anew, never followed, and
// anything but a regular file there is refused with an error naming it.
//
// It serves as the lock of a file that is replaced as a whole (the lock
// file then stays, so that every writer locks the same one), and as a log
// that runs append to.
class TLockedFile {
public:
    explicit TLockedFile(std::string nativePath);
    ~TLockedFile();
    TLockedFile(const TLockedFile&) = delete;
    TLockedFile& operator=(const TLockedFile&) = delete;

    // True when the file is empty or its last byte ends a line.
    bool EndsWithLineBreak() const;
    // Appends the bytes and syncs them to the disk. A failure takes the
    // file back to what it held before and raises an error naming it.
    void Append(const std::string& bytes);

private:
    // Cuts the file back to `size` and raises the write error.
    [[noreturn]] void TakeBack(int64_t size, int error);

    std::string FPath;
    int FHandle;
};
