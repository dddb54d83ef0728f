#include "audio/FileSource.h"

#include <algorithm>

namespace {

constexpr std::uint64_t kOutputRate = 44100;
constexpr std::size_t kBlockFrames = 1024;
constexpr std::uint64_t kPhaseOne = std::uint64_t(1) << 32;

}  // namespace

TFileSource::TFileSource(std::unique_ptr<TMediaInput> input) : FInput(std::move(input)) {}

TFileSource::~TFileSource() {
    if (FFile != nullptr) sf_close(FFile);
}

SF_VIRTUAL_IO TFileSource::VirtualIo() {
    SF_VIRTUAL_IO io{};
    io.get_filelen = [](void* self) -> sf_count_t {
        return static_cast<sf_count_t>(static_cast<TFileSource*>(self)->FInput->Size());
    };
    io.seek = [](sf_count_t offset, int whence, void* self) -> sf_count_t {
        auto* source = static_cast<TFileSource*>(self);
        const auto size = static_cast<sf_count_t>(source->FInput->Size());
        const sf_count_t base = whence == SEEK_CUR ? source->FInputPosition : whence == SEEK_END ? size : 0;
        source->FInputPosition = std::clamp<sf_count_t>(base + offset, 0, size);
        return source->FInputPosition;
    };
    io.read = [](void* buffer, sf_count_t count, void* self) -> sf_count_t {
        auto* source = static_cast<TFileSource*>(self);
        const std::size_t got = source->FInput->ReadAt(static_cast<std::uint64_t>(source->FInputPosition), buffer,
                                                       static_cast<std::size_t>(std::max<sf_count_t>(count, 0)));
        source->FInputPosition += static_cast<sf_count_t>(got);
        return static_cast<sf_count_t>(got);
    };
    io.write = [](const void*, sf_count_t, void*) -> sf_count_t { return 0; };
    io.tell = [](void* self) -> sf_count_t { return static_cast<TFileSource*>(self)->FInputPosition; };
    return io;
}

std::unique_ptr<TFileSource> TFileSource::Open(std::unique_ptr<TMediaInput> input) {
    if (!input) return nullptr;
    std::unique_ptr<TFileSource> source(new TFileSource(std::move(input)));
    if (!source->OpenDecoder()) return nullptr;
    return source;
}

bool TFileSource::OpenDecoder() {
    SF_VIRTUAL_IO io = VirtualIo();
    FFile = sf_open_virtual(&io, SFM_READ, &FInfo, this);
    if (FFile == nullptr) return false;
    if (FInfo.channels < 1 || FInfo.samplerate < 1 || FInfo.frames < 0) return false;
    // Decoders of floating-point data would otherwise wrap over-loud samples around.
    sf_command(FFile, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    const auto rate = static_cast<std::uint64_t>(FInfo.samplerate);
    const auto frames = static_cast<std::uint64_t>(FInfo.frames);
    // A length libsndfile cannot tell comes as a huge count; it is reported as unknown.
    const bool lengthKnown = frames < (std::uint64_t(1) << 40);
    FLengthFrames = !lengthKnown ? 0 : rate == kOutputRate ? frames : (frames * kOutputRate + rate - 1) / rate;
    FStep = (rate << 32) / kOutputRate;
    FBlock.resize(kBlockFrames * static_cast<std::size_t>(FInfo.channels));
    return true;
}

std::size_t TFileSource::Read(std::int16_t* out, std::size_t frames) {
    if (FEnded) return 0;
    const std::size_t done = FInfo.samplerate == static_cast<int>(kOutputRate) ? ReadDirect(out, frames)
                                                                             : ReadResampled(out, frames);
    if (done < frames) FEnded = true;
    return done;
}

std::size_t TFileSource::DecodeBlock() {
    FBlockUsed = 0;
    FBlockFrames = static_cast<std::size_t>(sf_readf_short(FFile, FBlock.data(), kBlockFrames));
    return FBlockFrames;
}

bool TFileSource::NextInputFrame(std::int16_t frame[2]) {
    if (FBlockUsed == FBlockFrames && DecodeBlock() == 0) return false;
    const std::int16_t* in = FBlock.data() + FBlockUsed * static_cast<std::size_t>(FInfo.channels);
    frame[0] = in[0];
    frame[1] = FInfo.channels == 1 ? in[0] : in[1];
    ++FBlockUsed;
    return true;
}

std::size_t TFileSource::ReadDirect(std::int16_t* out, std::size_t frames) {
    std::size_t done = 0;
    while (done < frames && NextInputFrame(out + 2 * done)) ++done;
    return done;
}

std::size_t TFileSource::ReadResampled(std::int16_t* out, std::size_t frames) {
    if (!FPrimed) {
        if (!NextInputFrame(FPrevious)) return 0;
        if (!NextInputFrame(FNext)) std::copy_n(FPrevious, 2, FNext);
        FPrimed = true;
    }
    std::size_t done = 0;
    for (; done < frames; ++done) {
        while (FPhase >= kPhaseOne) {
            std::copy_n(FNext, 2, FPrevious);
            if (!NextInputFrame(FNext)) return done;
            FPhase -= kPhaseOne;
        }
        const auto fraction = static_cast<std::int64_t>(FPhase);
        for (int side = 0; side < 2; ++side) {
            const std::int64_t a = FPrevious[side];
            const std::int64_t b = FNext[side];
            out[2 * done + side] = static_cast<std::int16_t>(a + (((b - a) * fraction) >> 32));
        }
        FPhase += FStep;
    }
    return done;
}
