#include "audio/WavFile.h"

#include "platform/AtomicFile.h"
#include "platform/Exception.h"

#include <bit>
#include <cerrno>
#include <cstring>
#include <limits>
#include <vector>

namespace {

constexpr std::uint32_t kRate = 44100;
constexpr std::uint16_t kChannels = 2;
constexpr std::uint16_t kBytesPerFrame = 4;
constexpr std::uint64_t kMaxDataBytes = std::numeric_limits<std::uint32_t>::max() - 36;

void PutLittleEndian(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::string WavHeader(std::uint32_t dataBytes) {
    std::string header = "RIFF";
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

TWavFileWriter::TWavFileWriter(std::string target) : FTarget(std::move(target)), FFrames(std::tmpfile()) {
    if (FFrames == nullptr) throw Exception(std::string("Cannot create a temporary file: ") + std::strerror(errno));
}

TWavFileWriter::~TWavFileWriter() {
    std::fclose(FFrames);
}

void TWavFileWriter::Append(const std::int16_t* frames, std::size_t count) {
    const std::size_t bytes = count * kBytesPerFrame;
    if (FDataBytes + bytes > kMaxDataBytes) throw Exception("Too long for a WAV file: " + FTarget);
    static_assert(std::endian::native == std::endian::little, "WAV samples are little-endian");
    if (std::fwrite(frames, 1, bytes, FFrames) != bytes)
        throw Exception(std::string("Cannot write a temporary file: ") + std::strerror(errno));
    FDataBytes += bytes;
}

void TWavFileWriter::Commit() {
    TAtomicFileWriter writer(FTarget);
    const std::string header = WavHeader(static_cast<std::uint32_t>(FDataBytes));
    writer.Write(header.data(), header.size());
    std::rewind(FFrames);
    std::vector<char> buffer(1 << 16);
    for (std::size_t got; (got = std::fread(buffer.data(), 1, buffer.size(), FFrames)) > 0;) writer.Write(buffer.data(), got);
    if (std::ferror(FFrames)) throw Exception("Cannot read back a temporary file");
    writer.Commit();
}
