// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "audio/StreamDecoder.h"

#include "audio/MpegDecoder.h"
#include "audio/Resampler.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <vector>
#include <vorbis/vorbisfile.h>

namespace {

// Turns a forward-only stream of MP3 or Ogg Vorbis bytes into 16-bit stereo at 44,100 Hz, pulling
// bytes through one callback and pushing frames through another. DecodeStream reads four bytes to
// choose the decoder and hands them on, because they cannot be read again. Each decoder loops over
// its library and passes blocks to a TRateAdapter, which resamples where the rate differs. `ready`
// runs before the first frame goes out, and the resampler's tail follows at the end unless the
// writer refused.
constexpr long kOutputRate = 44100;
constexpr long kMaxInputRate = 384000;
// Bytes for the input buffer, but 16-bit values for the output: 8192 values are 4096 stereo
// frames.
constexpr std::size_t kChunk = 8192;

// Hands frames of any rate to the writer at 44,100 Hz. A stream may change
// its rate from one song to the next; the resampler then starts anew.
class TRateAdapter {
public:
    explicit TRateAdapter(const TFrameWriter& write) : FWrite(write) {}

    bool Write(const std::int16_t* frames, std::size_t count, long rate) {
        // On a change from 48,000 to 44,100 Hz, Flush gives out the old tail and drops the
        // resampler; none is made for the output rate, and frames pass straight through. A rate
        // the resampler cannot take ends decoding like a refusal.
        if (!FResampler || FResampler->InputRate() != rate) {
            if (!Flush()) return false;
            if (rate != kOutputRate && !(FResampler = TResampler::Create(rate))) return false;
        }
        if (!FResampler) return count == 0 || FWrite(frames, count);
        FConverted.clear();
        FResampler->Convert(frames, count, FConverted);
        return Hand();
    }

    // Gives out what the resampler still holds.
    bool Flush() {
        if (!FResampler) return true;
        FConverted.clear();
        FResampler->Flush(FConverted);
        // Dropped before the writer is called, so a refusal cannot leave a drained resampler
        // behind.
        FResampler.reset();
        return Hand();
    }

private:
    // The vector counts single values and the writer counts frames: 882 values are 441 frames.
    // Nothing to hand over is a success.
    bool Hand() { return FConverted.empty() || FWrite(FConverted.data(), FConverted.size() / 2); }

    // Only a reference, so the writer must outlive the adapter.
    const TFrameWriter& FWrite;
    std::unique_ptr<TResampler> FResampler;
    std::vector<std::int16_t> FConverted;
};

bool DecodeMp3(const std::uint8_t* start, std::size_t startSize, const TByteReader& read,
               const TFrameWriter& write, const std::function<void()>& ready) {
    TMpegDecoder decoder = NewMpegDecoder();
    if (!decoder) return false;
    mpg123_handle* mh = decoder.get();
    // The decoder is fed by hand, beginning with the bytes already taken from the reader.
    if (mpg123_open_feed(mh) != MPG123_OK || mpg123_feed(mh, start, startSize) != MPG123_OK) return false;
    bool started = false;
    long rate = kOutputRate;
    TRateAdapter output(write);
    std::array<std::uint8_t, kChunk> input;
    std::array<std::int16_t, kChunk> samples;
    for (;;) {
        std::size_t done = 0;
        const int result = mpg123_read(mh, samples.data(), samples.size() * sizeof(std::int16_t), &done);
        // The library reports a format before its first samples and again when it changes; the
        // rate is kept for the blocks that follow. Dividing by 4 below counts on 16-bit stereo.
        if (result == MPG123_NEW_FORMAT) {
            int channels = 0;
            int encoding = 0;
            mpg123_getformat(mh, &rate, &channels, &encoding);
        }
        if ((result == MPG123_NEW_FORMAT || done > 0) && !started) {
            started = true;
            ready();
        }
        // After a refusal the tail is not flushed, as the writer wants no more. The answer is
        // still true, since `ready` has been called.
        if (done > 0 && !output.Write(samples.data(), done / 4, rate)) return true;
        // Samples may come along with this result, so it is handled after they are written.
        if (result == MPG123_NEED_MORE) {
            const std::size_t got = read(input.data(), input.size());
            if (got == 0 || mpg123_feed(mh, input.data(), got) != MPG123_OK) break;
        } else if (result != MPG123_OK && result != MPG123_NEW_FORMAT) {
            // The end of the stream and errors both land here, and what was decoded so far is
            // still flushed.
            break;
        }
    }
    output.Flush();
    return started;
}

struct TVorbisInput {
    const TByteReader* Read;
};

size_t ReadVorbisInput(void* out, size_t size, size_t count, void* source) {
    const std::size_t want = size * count;
    // A zero item size would otherwise reach the division below; the answer counts items, as
    // fread's does.
    if (want == 0) return 0;
    return (*static_cast<TVorbisInput*>(source)->Read)(static_cast<std::uint8_t*>(out), want) / size;
}

// The two front channels of Vorbis' channel orders (L, C, R, ... from three
// channels on, except for the four-channel quadraphonic order).
void ToStereo(const std::int16_t* samples, std::size_t frames, int channels, std::vector<std::int16_t>& out) {
    // Mono goes to both sides. With six channels, frame 1 takes its left from samples[6] and its
    // right from samples[8].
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
    // Made only after a successful open, because a failed one leaves nothing to clear.
    std::unique_ptr<OggVorbis_File, decltype(&ov_clear)> owner(&file, ov_clear);
    ready();
    std::array<std::int16_t, kChunk> samples;
    std::vector<std::int16_t> stereo;
    TRateAdapter output(write);
    for (;;) {
        int link = 0;
        // Asks for signed 16-bit values in the machine's own byte order; the result is a number of
        // bytes.
        const long got = ov_read(&file, reinterpret_cast<char*>(samples.data()), int(sizeof samples),
                                 std::endian::native == std::endian::big, 2, 1, &link);
        // A gap in the data is not the end: decoding goes on behind it.
        if (got == OV_HOLE) continue;
        if (got <= 0) break;
        // A chained stream may change its format from one song to the next.
        const vorbis_info* info = ov_info(&file, -1);
        // Checked before use, since the channel count divides below and the rate goes to the
        // resampler.
        if (!info || info->channels < 1 || info->rate < 1 || info->rate > kMaxInputRate) break;
        // 1,536 bytes of six channels are 768 values, or 128 frames.
        const std::size_t frames = std::size_t(got) / 2 / std::size_t(info->channels);
        ToStereo(samples.data(), frames, info->channels, stereo);
        if (!output.Write(stereo.data(), stereo.size() / 2, info->rate)) return true;
    }
    output.Flush();
    return true;
}

}  // namespace

bool DecodeStream(const TByteReader& read, const TFrameWriter& write, const std::function<void()>& ready) {
    std::array<std::uint8_t, 4> magic;
    std::size_t have = 0;
    // The reader may give fewer bytes than asked for, so it is called until all four are there.
    while (have < magic.size()) {
        const std::size_t got = read(magic.data() + have, magic.size() - have);
        if (got == 0) return false;
        have += got;
    }
    if (std::memcmp(magic.data(), "OggS", 4) == 0) return DecodeVorbis(magic.data(), have, read, write, ready);
    // Whatever is not Ogg is tried as MP3, which has no single opening mark; without a decodable
    // frame the answer is false.
    return DecodeMp3(magic.data(), have, read, write, ready);
}
