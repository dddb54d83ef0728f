// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class TUMOD;

// CRC-32 in the form of bzip2 and of the archives' trailer: the polynomial
// 0x04C11DB7 taken most significant bit first, initial value and final XOR
// 0xFFFFFFFF. Fed in pieces of any size.
class TCrc32 {
public:
    void Update(const void* bytes, size_t count);
    uint32_t Value() const { return ~FState; }

private:
    uint32_t FState = 0xFFFFFFFF;
};

uint32_t Crc32(std::string_view bytes);
// A checksum as messages and reports show it: "0x" and eight hexadecimal
// digits.
std::string ChecksumText(uint32_t checksum);

// The checksum the trailer stores beside the one of the bytes before the
// trailer as the file holds them now.
struct TArchiveChecksum {
    uint32_t Stored = 0;
    uint32_t Computed = 0;
    bool Matches() const { return Stored == Computed; }
};

// Reads the archive file once from its start up to its trailer. A file that
// became shorter since it was opened fails with the platform's read error.
TArchiveChecksum ComputeArchiveChecksum(const TUMOD& archive);
