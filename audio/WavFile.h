// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/AtomicFile.h"

#include <cstdint>
#include <string>
#include <vector>

// Writes 16-bit stereo frames at 44,100 Hz as a WAV file, atomically: the
// file appears complete under its name on Commit, or not at all. The frames
// go straight into the file's temporary, after a header whose sizes are
// written over on Commit, once the count is known; so a long recording
// takes no memory and its bytes are written once.
class TWavFileWriter {
public:
    explicit TWavFileWriter(std::string target);
    TWavFileWriter(const TWavFileWriter&) = delete;
    TWavFileWriter& operator=(const TWavFileWriter&) = delete;

    void Append(const std::int16_t* frames, std::size_t count);
    void Commit();

private:
    void WritePending();

    std::string FTarget;
    TAtomicFileWriter FFile;
    std::vector<char> FPending;  // frames gathered for one larger write
    std::uint64_t FDataBytes = 0;
};
