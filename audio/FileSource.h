#pragma once

#include "audio/AudioSource.h"
#include "audio/MediaInput.h"

#include <memory>
#include <sndfile.h>
#include <vector>

// A sampled file (WAV, OGG Vorbis, MP1/2/3) decoded through libsndfile and
// brought to 44,100 Hz stereo: mono is doubled, of more channels the first
// two are taken, and another rate is converted by linear interpolation
// between neighbouring frames (cheap, and plenty for a preview; a file at
// 44,100 Hz passes through unchanged).
class TFileSource : public TAudioSource {
public:
    // Null when the bytes are no file libsndfile decodes.
    static std::unique_ptr<TFileSource> Open(std::unique_ptr<TMediaInput> input);
    ~TFileSource() override;

    std::size_t Read(std::int16_t* out, std::size_t frames) override;
    bool Ended() const override { return FEnded; }
    std::uint64_t LengthFrames() const override { return FLengthFrames; }

private:
    explicit TFileSource(std::unique_ptr<TMediaInput> input);
    bool OpenDecoder();
    std::size_t ReadDirect(std::int16_t* out, std::size_t frames);
    std::size_t ReadResampled(std::int16_t* out, std::size_t frames);
    bool NextInputFrame(std::int16_t frame[2]);
    std::size_t DecodeBlock();

    static SF_VIRTUAL_IO VirtualIo();

    std::unique_ptr<TMediaInput> FInput;
    sf_count_t FInputPosition = 0;
    SNDFILE* FFile = nullptr;
    SF_INFO FInfo{};
    std::uint64_t FLengthFrames = 0;
    bool FEnded = false;

    std::vector<std::int16_t> FBlock;  // decoded frames, in the file's channel count
    std::size_t FBlockFrames = 0;
    std::size_t FBlockUsed = 0;

    // Resampling: the output lies FPhase / 2^32 of the way from FPrevious to FNext.
    std::uint64_t FStep = 0;
    std::uint64_t FPhase = 0;
    std::int16_t FPrevious[2] = {0, 0};
    std::int16_t FNext[2] = {0, 0};
    bool FPrimed = false;
};
