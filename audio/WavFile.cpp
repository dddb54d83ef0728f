// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "audio/WavFile.h"

#include "platform/Exception.h"

#include <bit>
#include <limits>

namespace {

// Streams samples into an atomic file behind a 44-byte header. The constructor writes the header
// with a data size of zero, Append gathers frames and counts their bytes, and Commit writes the
// rest, puts the true sizes into the header and then commits the file.
constexpr std::uint32_t kRate = 44100;
constexpr std::uint16_t kChannels = 2;
constexpr std::uint16_t kBytesPerFrame = 4;
// The RIFF size field holds the data size plus 36 and must fit in 32 bits.
constexpr std::uint64_t kMaxDataBytes = std::numeric_limits<std::uint32_t>::max() - 36;
// Frames are written in pieces this large: a few system calls a second of
// audio instead of hundreds.
constexpr std::size_t kPendingBytes = 1 << 20;

// Lowest byte first: 44100 is 0xAC44 and becomes 44 AC 00 00 in four bytes.
void PutLittleEndian(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::string WavHeader(std::uint32_t dataBytes) {
    std::string header = "RIFF";
    // Counts what follows this field: 4 bytes of "WAVE", 24 of the format chunk, 8 of the data
    // chunk's head, then the samples.
    PutLittleEndian(header, 36 + dataBytes, 4);
    header += "WAVEfmt ";
    PutLittleEndian(header, 16, 4);
    PutLittleEndian(header, 1, 2);  // integer PCM
    PutLittleEndian(header, kChannels, 2);
    PutLittleEndian(header, kRate, 4);
    PutLittleEndian(header, kRate * kBytesPerFrame, 4);
    PutLittleEndian(header, kBytesPerFrame, 2);
    PutLittleEndian(header, 16, 2);
    header += "data";
    PutLittleEndian(header, dataBytes, 4);
    return header;
}

}  // namespace

TWavFileWriter::TWavFileWriter(std::string target) : FTarget(target), FFile(std::move(target)) {
    const std::string header = WavHeader(0);
    FFile.Write(header.data(), header.size());
    FPending.reserve(kPendingBytes);
}

void TWavFileWriter::Append(const std::int16_t* frames, std::size_t count) {
    const std::size_t bytes = count * kBytesPerFrame;
    // Checked before anything changes, so a refused block leaves the count and the pending bytes
    // as they were.
    if (FDataBytes + bytes > kMaxDataBytes) throw Exception("Too long for a WAV file: " + FTarget);
    static_assert(std::endian::native == std::endian::little, "WAV samples are little-endian");
    // Blocks are not split: a full buffer is written first, and one block larger than the buffer
    // makes it grow.
    if (FPending.size() + bytes > kPendingBytes) WritePending();
    const auto* data = reinterpret_cast<const char*>(frames);
    FPending.insert(FPending.end(), data, data + bytes);
    FDataBytes += bytes;
}

void TWavFileWriter::WritePending() {
    FFile.Write(FPending.data(), FPending.size());
    FPending.clear();
}

void TWavFileWriter::Commit() {
    WritePending();
    // The cast loses nothing, because Append keeps the count within kMaxDataBytes.
    const std::string header = WavHeader(static_cast<std::uint32_t>(FDataBytes));
    // The new header is as long as the first one, so no sample is touched.
    FFile.Overwrite(0, header.data(), header.size());
    FFile.Commit();
}
