#include "audio/WavFile.h"

#include "platform/AtomicFile.h"

#include <limits>
#include <stdexcept>

namespace {

constexpr std::uint32_t kRate = 44100;
constexpr std::uint16_t kChannels = 2;
constexpr std::uint16_t kBytesPerFrame = 4;

void PutLittleEndian(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

void WriteWavFile(const std::string& path, const std::vector<std::int16_t>& samples) {
    const std::uint64_t dataBytes = samples.size() * sizeof(std::int16_t);
    if (dataBytes > std::numeric_limits<std::uint32_t>::max() - 36) throw std::length_error("WAV data too long");
    std::string header = "RIFF";
    PutLittleEndian(header, std::uint32_t(36 + dataBytes), 4);
    header += "WAVEfmt ";
    PutLittleEndian(header, 16, 4);
    PutLittleEndian(header, 1, 2);  // integer PCM
    PutLittleEndian(header, kChannels, 2);
    PutLittleEndian(header, kRate, 4);
    PutLittleEndian(header, kRate * kBytesPerFrame, 4);
    PutLittleEndian(header, kBytesPerFrame, 2);
    PutLittleEndian(header, 16, 2);
    header += "data";
    PutLittleEndian(header, std::uint32_t(dataBytes), 4);

    std::string data(dataBytes, '\0');
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const auto value = static_cast<std::uint16_t>(samples[i]);
        data[2 * i] = static_cast<char>(value & 0xFF);
        data[2 * i + 1] = static_cast<char>(value >> 8);
    }
    TAtomicFileWriter writer(path);
    writer.Write(header.data(), header.size());
    writer.Write(data.data(), data.size());
    writer.Commit();
}
