// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/Streams.h"

#include "platform/Exception.h"
#include "platform/StreamsSystem.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kReadBufferSize = 64 * 1024;
const char* const kReadBeyondEnd = "Read beyond end of file";

}  // namespace

uint8_t TInputStream::ReadByte() {
    uint8_t value = 0;
    Read(&value, 1);
    return value;
}

// The first byte in the stream is the lowest one, whatever the machine's own byte order: 01 02 00
// 00 gives 0x0201, or 513.
uint32_t TInputStream::ReadUInt32() {
    uint8_t bytes[4];
    Read(bytes, 4);
    return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
           (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

int32_t TInputStream::ReadInt32() {
    return static_cast<int32_t>(ReadUInt32());
}

void TMemoryInput::Read(void* buffer, size_t count) {
    // Comparing with what is left avoids a sum that could wrap for a huge count. FPosition never
    // passes the size, so the subtraction cannot wrap either, and a refused read leaves the
    // position alone.
    if (count > FBytes.size() - FPosition) throw Exception(kReadBeyondEnd);
    std::memcpy(buffer, FBytes.data() + FPosition, count);
    FPosition += count;
}

TFileReader::TFileReader(const std::string& path) {
    FHandle = OpenRegularFileForReading(path, FSize);
}

TFileReader::~TFileReader() {
    CloseReadHandle(FHandle);
}

void TFileReader::Seek(int64_t position) {
    if (position < 0 || position > FSize) throw Exception("Seek outside the file");
    // The end of the buffered range counts as inside: FBufferPos then equals FBufferLength, and
    // the next Read refills from there.
    if (position >= FBufferStart && position <= FBufferStart + static_cast<int64_t>(FBufferLength)) {
        FBufferPos = static_cast<size_t>(position - FBufferStart);
        return;
    }
    FBufferStart = position;
    FBufferPos = 0;
    FBufferLength = 0;
}

void TFileReader::Fill() {
    if (FBuffer.empty()) FBuffer.resize(kReadBufferSize);
    // Moves past the block just used up, so the buffer must be consumed before this call. After
    // Seek or ReadDirect the length is 0 and the start stays put.
    FBufferStart += static_cast<int64_t>(FBufferLength);
    FBufferPos = 0;
    FBufferLength = 0;
    const int64_t left = FSize - FBufferStart;
    if (left <= 0) throw Exception(kReadBeyondEnd);
    const size_t got =
        ReadFileAt(FHandle, FBuffer.data(), static_cast<size_t>(std::min<int64_t>(FBuffer.size(), left)), FBufferStart);
    // The file can end before the size taken at opening. Without this error the loop in Read would
    // go on forever.
    if (got == 0) throw Exception(kReadBeyondEnd);
    FBufferLength = got;
}

// Copies piece by piece: with 30 bytes buffered and 100 wanted, it takes 30, calls Fill, then
// takes 70. If Fill throws, the bytes already copied stay consumed.
void TFileReader::Read(void* buffer, size_t count) {
    auto* out = static_cast<char*>(buffer);
    while (count > 0) {
        if (FBufferPos == FBufferLength) Fill();
        const size_t chunk = std::min(count, FBufferLength - FBufferPos);
        std::memcpy(out, FBuffer.data() + FBufferPos, chunk);
        FBufferPos += chunk;
        out += chunk;
        count -= chunk;
    }
}

size_t TFileReader::ReadDirect(void* buffer, size_t count) {
    const int64_t position = Position();
    const size_t got = ReadFileAt(FHandle, buffer, count, position);
    // The buffer is dropped and the position moves by what was really read, so a later Read
    // continues right after these bytes.
    FBufferStart = position + static_cast<int64_t>(got);
    FBufferPos = 0;
    FBufferLength = 0;
    return got;
}

void TMemoryStream::Write(const void* buffer, size_t count) {
    FBytes.append(static_cast<const char*>(buffer), count);
}
