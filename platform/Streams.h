// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Something bytes are read from, one at a time or in exact-sized blocks.
// Running out of bytes is an error.
class TInputStream {
public:
    virtual ~TInputStream() = default;
    virtual void Read(void* buffer, size_t count) = 0;
    uint8_t ReadByte();
    int32_t ReadInt32();
    uint32_t ReadUInt32();
    // Bytes from the current position to the end.
    virtual int64_t Remaining() const = 0;
};

class TMemoryInput : public TInputStream {
public:
    explicit TMemoryInput(std::string bytes) : FBytes(std::move(bytes)) {}
    void Read(void* buffer, size_t count) override;
    int64_t Remaining() const override { return static_cast<int64_t>(FBytes.size() - FPosition); }

private:
    std::string FBytes;
    size_t FPosition = 0;
};

// A file opened for reading only. Reads go through a buffer, so decoding a
// directory byte by byte costs no system call per byte.
class TFileReader : public TInputStream {
public:
    explicit TFileReader(const std::string& path);
    ~TFileReader() override;
    TFileReader(const TFileReader&) = delete;
    TFileReader& operator=(const TFileReader&) = delete;

    int64_t Size() const { return FSize; }
    int64_t Position() const { return FBufferStart + static_cast<int64_t>(FBufferPos); }
    void Seek(int64_t position);
    void Read(void* buffer, size_t count) override;
    int64_t Remaining() const override { return FSize - Position(); }
    // Reads past the buffer straight into the caller's memory, for bulk copies;
    // returns how many bytes were read (0 at the end of the file).
    size_t ReadDirect(void* buffer, size_t count);

private:
    void Fill();

    int FHandle = -1;
    int64_t FSize = 0;
    std::vector<char> FBuffer;
    int64_t FBufferStart = 0;
    size_t FBufferPos = 0;
    size_t FBufferLength = 0;
};

// The whole content of a file; false, with errno set, when it cannot be read.
bool TryReadFileBytes(const std::string& nativePath, std::string& bytes);
// At most the first `maxBytes` bytes of a regular file; false, with errno
// set, when it cannot be read or is no regular file.
bool TryReadFileHead(const std::string& nativePath, size_t maxBytes, std::string& bytes);

// Something bytes are written to; a refused write is an error.
class TOutputStream {
public:
    virtual ~TOutputStream() = default;
    virtual void Write(const void* buffer, size_t count) = 0;
};

class TMemoryStream : public TOutputStream {
public:
    void Write(const void* buffer, size_t count) override;
    const std::string& Bytes() const { return FBytes; }

private:
    std::string FBytes;
};
