#include "audio/StreamDecoder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <mpg123.h>
#include <vector>
#include <vorbis/vorbisfile.h>

namespace {

constexpr long kOutputRate = 44100;
constexpr long kMaxInputRate = 384000;
constexpr std::size_t kChunk = 8192;

// Brings stereo frames of any rate to the output rate by linear
// interpolation: plain enough for a preview, and it keeps no history beyond
// the last frame, so a stream may change its rate between songs.
class TRateConverter {
public:
    void Convert(const std::int16_t* frames, std::size_t count, long rate, std::vector<std::int16_t>& out) {
        out.clear();
        if (rate == kOutputRate) {
            out.assign(frames, frames + count * 2);
            return;
        }
        const double step = double(rate) / kOutputRate;
        for (std::size_t i = 0; i < count; ++i) {
            const std::int16_t* frame = frames + i * 2;
            if (!FHavePrevious) {
                std::copy_n(frame, 2, FPrevious);
                FHavePrevious = true;
                continue;
            }
            for (; FPosition < 1.0; FPosition += step)
                for (int c = 0; c < 2; ++c)
                    out.push_back(std::int16_t(FPrevious[c] + (frame[c] - FPrevious[c]) * FPosition));
            FPosition -= 1.0;
            std::copy_n(frame, 2, FPrevious);
        }
    }

private:
    std::int16_t FPrevious[2] = {0, 0};
    bool FHavePrevious = false;
    double FPosition = 0.0;  // of the next output frame, from the previous input frame
};

bool DecodeMp3(const std::uint8_t* start, std::size_t startSize, const TByteReader& read,
               const TFrameWriter& write, const std::function<void()>& ready) {
    int error = MPG123_OK;
    std::unique_ptr<mpg123_handle, decltype(&mpg123_delete)> decoder(mpg123_new(nullptr, &error), mpg123_delete);
    if (!decoder) return false;
    mpg123_handle* mh = decoder.get();
    mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    // Only the output format is allowed: the decoder converts mono and
    // other rates itself.
    mpg123_format_none(mh);
    if (mpg123_format(mh, kOutputRate, MPG123_STEREO, MPG123_ENC_SIGNED_16) != MPG123_OK ||
        mpg123_open_feed(mh) != MPG123_OK || mpg123_feed(mh, start, startSize) != MPG123_OK)
        return false;
    bool started = false;
    std::array<std::uint8_t, kChunk> input;
    std::array<std::int16_t, kChunk> output;
    for (;;) {
        std::size_t done = 0;
        const int result = mpg123_read(mh, output.data(), output.size() * sizeof(std::int16_t), &done);
        if ((result == MPG123_NEW_FORMAT || done > 0) && !started) {
            started = true;
            ready();
        }
        if (done > 0 && !write(output.data(), done / 4)) return true;
        if (result == MPG123_NEED_MORE) {
            const std::size_t got = read(input.data(), input.size());
            if (got == 0 || mpg123_feed(mh, input.data(), got) != MPG123_OK) return started;
        } else if (result != MPG123_OK && result != MPG123_NEW_FORMAT) {
            return started;
        }
    }
}

struct TVorbisInput {
    const TByteReader* Read;
};

size_t ReadVorbisInput(void* out, size_t size, size_t count, void* source) {
    const std::size_t want = size * count;
    if (want == 0) return 0;
    return (*static_cast<TVorbisInput*>(source)->Read)(static_cast<std::uint8_t*>(out), want) / size;
}

// The two front channels of Vorbis' channel orders (L, C, R, ... from three
// channels on, except for the four-channel quadraphonic order).
void ToStereo(const std::int16_t* samples, std::size_t frames, int channels, std::vector<std::int16_t>& out) {
    const int right = channels == 1 ? 0 : (channels == 2 || channels == 4) ? 1 : 2;
    out.resize(frames * 2);
    for (std::size_t i = 0; i < frames; ++i) {
        out[i * 2] = samples[i * channels];
        out[i * 2 + 1] = samples[i * channels + right];
    }
}

bool DecodeVorbis(const std::uint8_t* start, std::size_t startSize, const TByteReader& read,
                  const TFrameWriter& write, const std::function<void()>& ready) {
    TVorbisInput input{&read};
    // No seek or tell: the library then reads the stream once, in order.
    const ov_callbacks callbacks{ReadVorbisInput, nullptr, nullptr, nullptr};
    OggVorbis_File file;
    std::vector<char> initial(start, start + startSize);
    if (ov_open_callbacks(&input, &file, initial.data(), long(initial.size()), callbacks) < 0) return false;
    std::unique_ptr<OggVorbis_File, decltype(&ov_clear)> owner(&file, ov_clear);
    ready();
    std::array<std::int16_t, kChunk> samples;
    std::vector<std::int16_t> stereo, converted;
    TRateConverter converter;
    for (;;) {
        int link = 0;
        const long got = ov_read(&file, reinterpret_cast<char*>(samples.data()), int(sizeof samples),
                                 std::endian::native == std::endian::big, 2, 1, &link);
        if (got == OV_HOLE) continue;
        if (got <= 0) return true;
        // A chained stream may change its format from one song to the next.
        const vorbis_info* info = ov_info(&file, -1);
        if (!info || info->channels < 1 || info->rate < 1 || info->rate > kMaxInputRate) return true;
        const std::size_t frames = std::size_t(got) / 2 / std::size_t(info->channels);
        ToStereo(samples.data(), frames, info->channels, stereo);
        converter.Convert(stereo.data(), stereo.size() / 2, info->rate, converted);
        if (!converted.empty() && !write(converted.data(), converted.size() / 2)) return true;
    }
}

}  // namespace

bool DecodeStream(const TByteReader& read, const TFrameWriter& write, const std::function<void()>& ready) {
    std::array<std::uint8_t, 4> magic;
    std::size_t have = 0;
    while (have < magic.size()) {
        const std::size_t got = read(magic.data() + have, magic.size() - have);
        if (got == 0) return false;
        have += got;
    }
    if (std::memcmp(magic.data(), "OggS", 4) == 0) return DecodeVorbis(magic.data(), have, read, write, ready);
    return DecodeMp3(magic.data(), have, read, write, ready);
}
