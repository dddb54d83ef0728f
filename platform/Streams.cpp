#include "platform/Streams.h"

#include "platform/Exception.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t kReadBufferSize = 64 * 1024;
const char* const kReadBeyondEnd = "Read beyond end of file";

}  // namespace

uint8_t TInputStream::ReadByte() {
    uint8_t value = 0;
    Read(&value, 1);
    return value;
}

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
    if (count > FBytes.size() - FPosition) throw Exception(kReadBeyondEnd);
    std::memcpy(buffer, FBytes.data() + FPosition, count);
    FPosition += count;
}

// Opening does not wait: a FIFO without a writer would block the open, and a
// terminal must not become the program's controlling one. Only regular files
// are read; the flag that kept the open from waiting is then cleared.
TFileReader::TFileReader(const std::string& path) {
    FHandle = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (FHandle < 0) RaiseFileError("Cannot open file", path, errno);
    const auto refuse = [&](const char* reason) {
        ::close(FHandle);
        throw Exception("Cannot open file \"" + path + "\". " + reason);
    };
    struct stat info {};
    if (::fstat(FHandle, &info) != 0) refuse(std::strerror(errno));
    if (S_ISDIR(info.st_mode)) refuse(std::strerror(EISDIR));
    if (!S_ISREG(info.st_mode)) refuse("Not a regular file");
    const int flags = ::fcntl(FHandle, F_GETFL);
    if (flags < 0 || ::fcntl(FHandle, F_SETFL, flags & ~O_NONBLOCK) != 0) refuse(std::strerror(errno));
    FSize = info.st_size;
}

TFileReader::~TFileReader() {
    if (FHandle >= 0) ::close(FHandle);
}

void TFileReader::Seek(int64_t position) {
    if (position < 0 || position > FSize) throw Exception("Seek outside the file");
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
    FBufferStart += static_cast<int64_t>(FBufferLength);
    FBufferPos = 0;
    FBufferLength = 0;
    const int64_t left = FSize - FBufferStart;
    if (left <= 0) throw Exception(kReadBeyondEnd);
    ssize_t got;
    do {
        got = ::pread(FHandle, FBuffer.data(), std::min<int64_t>(FBuffer.size(), left), FBufferStart);
    } while (got < 0 && errno == EINTR);
    if (got < 0) throw Exception(std::strerror(errno));
    if (got == 0) throw Exception(kReadBeyondEnd);
    FBufferLength = static_cast<size_t>(got);
}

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
    ssize_t got;
    do {
        got = ::pread(FHandle, buffer, count, position);
    } while (got < 0 && errno == EINTR);
    if (got < 0) throw Exception(std::strerror(errno));
    FBufferStart = position + got;
    FBufferPos = 0;
    FBufferLength = 0;
    return static_cast<size_t>(got);
}

bool TryReadFileBytes(const std::string& nativePath, std::string& bytes) {
    std::ifstream file(nativePath, std::ios::binary);
    if (!file) return false;
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}

bool TryReadFileHead(const std::string& nativePath, size_t maxBytes, std::string& bytes) {
    bytes.clear();
    // Non-blocking, so that a pipe put in a file's place cannot hang the reader.
    const int handle = ::open(nativePath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (handle < 0) return false;
    struct stat info {};
    if (::fstat(handle, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(handle);
        errno = EINVAL;
        return false;
    }
    bytes.resize(std::min<uint64_t>(static_cast<uint64_t>(info.st_size), maxBytes));
    size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t count = ::read(handle, bytes.data() + got, bytes.size() - got);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) break;
        got += static_cast<size_t>(count);
    }
    bytes.resize(got);
    ::close(handle);
    return true;
}

void TMemoryStream::Write(const void* buffer, size_t count) {
    FBytes.append(static_cast<const char*>(buffer), count);
}
