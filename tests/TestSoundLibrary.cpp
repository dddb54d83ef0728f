// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The sound library on real media, made here with the libraries the program
// plays them with: decoders, the fallback from stream to module music,
// lengths, levels, the equaliser, volumes, and playback on SDL's dummy
// driver.
#include "TestHelpers.h"
#include "audio/Mixer.h"
#include "audio/OfflineOutput.h"
#include "audio/SdlOutput.h"
#include "audio/SoundSystem.h"
#include "fixtures/ModWriter.h"
#include "fixtures/SoundFileWriter.h"
#include "fixtures/UmxWriter.h"
#include "platform/AtomicFile.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <dlfcn.h>
#include <fstream>
#include <gmock/gmock.h>
#include <iterator>
#include <gtest/gtest.h>
#include <numbers>
#include <sndfile.h>
#include <thread>

namespace {

// Each test writes its own media, opens it as a channel of TSoundSystem and checks the samples,
// positions, lengths and levels that come back. In the fixture TOfflineOutput stands where a
// device would be, so playback moves on only when a test renders, and a position can be predicted
// to the frame. Rendered blocks are interleaved stereo, so an index into them is twice the frame
// number, while the library counts positions and lengths in bytes, four to a frame. A channel has
// to be opened and played before rendering gives its sound. The last two tests leave the fixture
// and drive TSdlOutput instead, one of them against the real clock.
constexpr int kRate = 44100;
// 44,100 frames of two 16-bit samples: 44,100 * 4 = 176,400. Lengths and positions are in bytes of
// the output, not of the file, so one second of a mono 22,050 Hz file also measures 176,400.
constexpr std::uint64_t kBytesPerSecond = 176400;
constexpr std::uint32_t kStreamFlags = kStreamEffectsFlag;
constexpr std::uint32_t kMusicFlags = kMusicEffectsFlag;
// Equalise reads one entry per band, so there must be ten. The equaliser test relies on entry 4
// being 1,000 Hz.
const float kCentres[10] = {80, 170, 310, 600, 1000, 3000, 6000, 10000, 12000, 14000};

// Here `from` counts samples, not frames, so callers double a frame number. Each sample is widened
// to int before abs, so -32768 gives 32768 instead of overflowing. A start at or past the end
// gives 0.
double PeakOf(const std::vector<std::int16_t>& samples, std::size_t from = 0) {
    int peak = 0;
    for (std::size_t i = from; i < samples.size(); ++i) peak = std::max(peak, std::abs(int(samples[i])));
    return peak;
}

// The amplitude at `frequency` of the left side of 44,100 Hz frames, in dB
// relative to `reference`: one Hann-windowed Fourier sum over the middle
// half, away from the filters' start and end.
double DecibelsAt(const std::vector<std::int16_t>& frames, double frequency, double reference) {
    const std::size_t count = frames.size() / 2;
    // For one second of output, 44,100 frames, the sum runs over 22,050 frames from frame 11,025.
    const std::size_t start = count / 4;
    const std::size_t length = count / 2;
    double real = 0;
    double imaginary = 0;
    double weights = 0;
    for (std::size_t i = 0; i < length; ++i) {
        // The window falls to zero at both ends of the stretch. Without it a strong tone that does
        // not fit a whole number of periods would leak into the far weaker frequencies measured
        // beside it.
        const double window = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * double(i) / double(length));
        const double phase = 2 * std::numbers::pi * frequency * double(start + i) / kRate;
        real += window * frames[2 * (start + i)] * std::cos(phase);
        imaginary += window * frames[2 * (start + i)] * std::sin(phase);
        weights += window;
    }
    // A sine of amplitude A sums to about A * weights / 2, hence the factor 2 and the division by
    // weights. The added 1e-12 keeps the logarithm finite on silence, which comes out as -240 dB.
    return 20 * std::log10(2 * std::hypot(real, imaginary) / weights / reference + 1e-12);
}

// A library that renders into memory, started as the engine starts it.
class OfflineLibrary : public ::testing::Test {
protected:
    OfflineLibrary() {
        auto output = std::make_unique<TOfflineOutput>();
        // The pointer has to be taken before the move. The sound system owns the output from then
        // on, so FOutput is good only as long as FLibrary lives.
        FOutput = output.get();
        FLibrary = std::make_unique<TSoundSystem>(std::move(output));
        FLibrary->Init(-1, kRate, 0, 0);
        FLibrary->Start();
    }

    std::vector<std::int16_t> Render(std::size_t frames) {
        // The block starts as zeros, so frames that the output does not write read as silence.
        std::vector<std::int16_t> out(2 * frames);
        FOutput->Render(out.data(), frames);
        return out;
    }

    std::string Tone(const std::string& name, TSoundFileKind kind, double frequency, double seconds,
                     double amplitude = 32767, int rate = kRate, int channels = 2) {
        const std::string path = FFolder / name;
        // Rate and channel count go both to the writer and to the generator. If they differed, the
        // file would play at another pitch or length than the test asks for.
        WriteSoundFile(path, kind, rate, channels, SineSamples(frequency, seconds, rate, channels, amplitude));
        return path;
    }

    // Writes the bytes as given, so a test can make modules, packages and broken files. It returns
    // the path and can stand inside a list of cases.
    std::string Saved(const std::string& name, const std::string& bytes) {
        WriteFileAtomically(FFolder / name, bytes);
        return FFolder / name;
    }

    // Everything the channel gives, to its end.
    std::vector<std::int16_t> RenderToEnd(TSoundHandle channel) {
        std::vector<std::int16_t> all;
        std::vector<std::int16_t> block(2 * 4096);
        // The channel must be playing already, or the loop ends at once with nothing. It must also
        // be one that ends by itself.
        while (FLibrary->ChannelIsActive(channel)) {
            const std::size_t got = FOutput->Render(block.data(), 4096);
            // The last block is usually short. Taking only the frames reported keeps the total
            // exact, and tests compare it with the channel's length.
            all.insert(all.end(), block.begin(), block.begin() + std::ptrdiff_t(2 * got));
        }
        return all;
    }

    TSoundHandle PlayStream(const std::string& path) {
        // A failed open is not checked here: the zero handle is passed on and returned, and the
        // caller's expectations have to notice it.
        const TSoundHandle channel = FLibrary->StreamCreateFile(false, path.c_str(), 0, 0, kStreamFlags);
        FLibrary->StreamPlay(channel, false, 0);
        return channel;
    }

    // Ten bands as the engine puts them on every channel, with these gains.
    void Equalise(TSoundHandle channel, const std::vector<float>& gains) {
        for (int band = 0; band < 10; ++band) {
            const TSoundHandle effect = FLibrary->ChannelSetFX(channel, kEqualizerEffect);
            // A fatal assertion leaves only this helper, and the test that called it runs on. It
            // also requires the helper to return void.
            ASSERT_NE(effect, 0u);
            // One effect carries one band, so the channel ends up with ten of them. The list of
            // gains must hold ten values in the order of kCentres.
            const TEqualizerParameters parameters{kCentres[band], 3.0f, gains[band]};
            ASSERT_TRUE(FLibrary->FXSetParameters(effect, &parameters));
        }
    }

    // Members are destroyed in reverse order, so the library and its channels go before the folder
    // that holds their files.
    TTestFolder FFolder;
    TOfflineOutput* FOutput;
    std::unique_ptr<TSoundSystem> FLibrary;
};

// One file and the way it must open: with Stream set, StreamCreateFile has to take it; otherwise
// that call must refuse it and MusicLoad must succeed. A Tolerance of 0 demands the exact length.
struct TMediaCase {
    const char* Name;
    bool Stream;
    double Seconds;
    double Tolerance;  // seconds
};

TEST_F(OfflineLibrary, OpensStreamsFirstAndModulesAsMusicWithTheirLengths) {
    Tone("tone.wav", TSoundFileKind::Wav, 440, 1.5);
    Tone("tone.ogg", TSoundFileKind::OggVorbis, 440, 1.5);
    Tone("tone.mp3", TSoundFileKind::Mp3, 440, 1.5);
    // Mono at half the output rate, to show that the length in seconds does not depend on the
    // file's own format.
    Tone("slow.wav", TSoundFileKind::Wav, 440, 1.5, 20000, 22050, 1);
    Saved("tone.mod", ToneModule(10));
    Saved("tone.umx", UmxPackage(ToneModule(10)));
    const TMediaCase cases[] = {
        {"tone.wav", true, 1.5, 0},           {"tone.ogg", true, 1.5, 0.001},
        {"tone.mp3", true, 1.5, 0},           {"slow.wav", true, 1.5, 0},
        {"tone.mod", false, 1.2, 0.001},      {"tone.umx", false, 1.2, 0.001},
    };
    for (const TMediaCase& media : cases) {
        SCOPED_TRACE(media.Name);
        const std::string path = FFolder / media.Name;
        const TSoundHandle stream = FLibrary->StreamCreateFile(false, path.c_str(), 0, 0, kStreamFlags);
        // Modules are offered as streams too, and the refusal is part of the test: a module taken
        // as a stream would never reach MusicLoad.
        ASSERT_EQ(stream != 0, media.Stream);
        const TSoundHandle music = media.Stream ? 0 : FLibrary->MusicLoad(false, path.c_str(), 0, 0, kMusicFlags);
        const TSoundHandle channel = media.Stream ? stream : music;
        ASSERT_NE(channel, 0u);
        const std::uint64_t length = media.Stream ? FLibrary->StreamGetLength(channel)
                                                  : FLibrary->MusicGetLength(channel, true);
        // A length must be whole frames, two samples of two bytes each. For 1.5 seconds it is
        // 264,600 bytes.
        EXPECT_EQ(length % 4, 0u);
        EXPECT_NEAR(FLibrary->ChannelBytes2Seconds(channel, length), media.Seconds, media.Tolerance);
        // A length the other kind asks for is none of its business.
        EXPECT_EQ(media.Stream ? FLibrary->MusicGetLength(channel, true) : FLibrary->StreamGetLength(channel), 0u);
    }
}

TEST_F(OfflineLibrary, UnopenableFilesGiveNoChannel) {
    // The cut WAV header is built with an explicit size of 16 because it holds zero bytes. As a
    // plain C string it would end after five. The last case is a folder, not a file.
    const std::string cases[] = {
        FFolder / "missing.wav",
        Saved("empty.mp3", ""),
        Saved("text.ogg", "[Setup]\nProduct=Pack\n"),
        Saved("noise.mod", std::string(3000, '\xA5')),
        Saved("cut.wav", std::string("RIFF\x24\x00\x00\x00WAVEfmt ", 16)),
        FFolder.Path(),
    };
    for (const std::string& path : cases) {
        SCOPED_TRACE(path);
        EXPECT_EQ(FLibrary->StreamCreateFile(false, path.c_str(), 0, 0, kStreamFlags), 0u);
        // Both ways of opening must refuse, since a file turned down as a stream is tried as a
        // module next.
        EXPECT_EQ(FLibrary->MusicLoad(false, path.c_str(), 0, 0, kMusicFlags), 0u);
    }
    EXPECT_EQ(FLibrary->StreamCreateURL("http://radio.example/live", 0, kStreamMetadataFlag, ""), 0u);
}

TEST_F(OfflineLibrary, OpensPartsOfFilesAndBlocksOfMemory) {
    WriteSoundFile(FFolder / "tone.wav", TSoundFileKind::Wav, kRate, 2, SineSamples(440, 0.5, kRate, 2, 9000));
    std::ifstream in(FFolder / "tone.wav", std::ios::binary);
    // The extra parentheses around the first iterator keep the line from being read as the
    // declaration of a function.
    const std::string wav((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string module = ToneModule(10);
    // The layout is 100 filler bytes, the WAV file, the module, then 50 more filler bytes. Each
    // part is reached only by its right offset, and the bytes after it do not belong to it.
    const std::string bundle = Saved("bundle.bin", std::string(100, 'x') + wav + module + std::string(50, 'y'));

    const TSoundHandle stream = FLibrary->StreamCreateFile(false, bundle.c_str(), 100, wav.size(), kStreamFlags);
    // Half a second is 88,200 bytes, counted from the WAV part alone and not from the whole
    // bundle.
    EXPECT_EQ(FLibrary->StreamGetLength(stream), kBytesPerSecond / 2);
    const TSoundHandle music = FLibrary->MusicLoad(false, bundle.c_str(), 100 + wav.size(), module.size(), kMusicFlags);
    EXPECT_NE(music, 0u);
    const TSoundHandle inMemory = FLibrary->StreamCreateFile(true, wav.data(), 0, wav.size(), kStreamFlags);
    EXPECT_EQ(FLibrary->StreamGetLength(inMemory), kBytesPerSecond / 2);
    // An offset one byte past the end of the bundle must give no channel.
    EXPECT_EQ(FLibrary->StreamCreateFile(false, bundle.c_str(), bundle.size() + 1, 0, kStreamFlags), 0u);
}

TEST_F(OfflineLibrary, PlaysAFileOnceThroughAndEndsAtItsLength) {
    const std::string path = Tone("tone.wav", TSoundFileKind::Wav, 440, 0.5);
    const TSoundHandle channel = PlayStream(path);
    Render(1000);
    // 1,000 frames of four bytes each.
    EXPECT_EQ(FLibrary->ChannelGetPosition(channel), 4000u);
    const std::vector<std::int16_t> rest = Render(kRate);
    // The second render asks for 44,100 frames, but only 21,050 are left. The position must stop
    // at the length and not count the silence behind it.
    EXPECT_EQ(FLibrary->ChannelGetPosition(channel), FLibrary->StreamGetLength(channel));
    EXPECT_EQ(FLibrary->ChannelGetLevel(channel), 0u);
    // The sound left in this block fills 22,050 - 1,000 frames, so silence starts at sample
    // 42,100.
    EXPECT_EQ(PeakOf(rest, 2 * (kRate / 2 - 1000)), 0) << "nothing after the end";
}

TEST_F(OfflineLibrary, ResampledAndMonoFilesCoverTheirLength) {
    const std::string path = Tone("slow.wav", TSoundFileKind::Wav, 440, 1.0, 16000, 22050, 1);
    const TSoundHandle channel = PlayStream(path);
    const std::vector<std::int16_t> out = Render(kRate + 1000);
    // 22,050 mono frames become 44,100 stereo ones, so the position ends at one full second of
    // output.
    EXPECT_EQ(FLibrary->ChannelGetPosition(channel), kBytesPerSecond);
    EXPECT_NEAR(PeakOf(out), 16000, 200);
    EXPECT_EQ(out[2 * 22050], out[2 * 22050 + 1]) << "mono on both sides";
    // Two frames after the end are left out of the check, as room for the resampler to finish.
    EXPECT_EQ(PeakOf(out, 2 * (kRate + 2)), 0);
}

// Cut off the frame that would tell its length, libsndfile guesses it from
// the first frame's 320 kbit/s; the frame scan counts every frame.
TEST_F(OfflineLibrary, AVbrMp3WithoutInfoFramePlaysToItsLastFrame) {
    const std::string path = FFolder / "vbr.mp3";
    // One second of loud noise comes first because it needs a high bit rate, then five seconds of
    // a quieter tone that needs far less. The true length is therefore six seconds.
    WriteVbrMp3WithoutInfoFrame(path, kRate, 2, NoiseSamples(1.0, kRate, 2, 20000), SineSamples(440, 5.0, kRate, 2, 8000));
    SF_INFO guess{};
    SNDFILE* guessed = sf_open(path.c_str(), SFM_READ, &guess);
    ASSERT_NE(guessed, nullptr);
    sf_close(guessed);
    // Guards the test itself: if libsndfile guessed right, the checks below would pass without the
    // frame scan. Three seconds is half the true length.
    ASSERT_LT(guess.frames, 3 * kRate) << "the file has the shape whose length is guessed too short";

    const TSoundHandle channel = PlayStream(path);
    const std::uint64_t length = FLibrary->StreamGetLength(channel) / 4;
    // Each part keeps its encoder's delay and padding: no frame says how long they are.
    EXPECT_GE(length, 6u * kRate);
    // Six seconds are 264,600 frames. An MP3 frame here holds 1,152 samples a side, so four of
    // them allow up to 269,208.
    EXPECT_LE(length, 6u * kRate + 4 * 1152);
    const std::vector<std::int16_t> all = RenderToEnd(channel);
    // The length given before playing and the frames really decoded must agree, or the position
    // would end short of the length or run past it.
    EXPECT_EQ(all.size() / 2, length);
    // The start index leaves the last 44,100 samples, twice over for stereo, which is one second.
    // The tone there has amplitude 8,000, so half of it is a clear sign of sound.
    EXPECT_GT(PeakOf(all, all.size() - 2 * kRate), 4000) << "the tone at the end is there";
}

// An image lies at a multiple of the file's rate plus or minus the tone, folded back below 22,050
// Hz. A tone of 8,000 Hz at 22,050 Hz gives 14,050 directly. One of 18,000 Hz at 48,000 Hz gives
// 30,000, which folds to 44,100 - 30,000 = 14,100.
struct TRateCase {
    int Rate;
    double Tone;
    bool Audible;                 // below 22,050 Hz: it must come through unchanged
    std::vector<double> Images;   // where a straight line between samples puts false tones
};

// Every image at least 60 dB below the tone, the passband flat within
// 0.5 dB up to 18 kHz.
TEST_F(OfflineLibrary, OtherRatesKeepTheirTonesAndAddNoImages) {
    const TRateCase cases[] = {
        {22050, 8000, true, {14050}},  {96000, 30000, false, {14100, 21900}},  {48000, 18000, true, {14100, 21900}},
        {96000, 18000, true, {10200}}, {32000, 12000, true, {20000}},   {48000, 1000, true, {2900, 4900}},
        {11025, 5000, true, {6025, 16025}},
    };
    constexpr double kAmplitude = 16000;
    for (const TRateCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.Rate) + " Hz, tone of " + std::to_string(int(c.Tone)) + " Hz");
        const TSoundHandle channel =
            PlayStream(Tone("rate.wav", TSoundFileKind::Wav, c.Tone, 1.0, kAmplitude, c.Rate, 1));
        const std::vector<std::int16_t> out = RenderToEnd(channel);
        // The next round writes rate.wav again, so the channel reading it is freed first.
        FLibrary->StreamFree(channel);
        // Each file lasts one second, so each rate must give exactly 44,100 frames.
        EXPECT_EQ(out.size() / 2, std::size_t(kRate));
        if (c.Audible) {
            EXPECT_NEAR(DecibelsAt(out, c.Tone, kAmplitude), 0, 0.5);
        }
        // 60 dB below 16,000 is an amplitude of 16. A tone above 22,050 Hz, such as 30,000, cannot
        // be kept, and for it this is the only check on the sound.
        for (const double image : c.Images) EXPECT_LT(DecibelsAt(out, image, kAmplitude), -60) << image << " Hz";
    }
}

TEST_F(OfflineLibrary, LevelsFollowTheSignal) {
    const TSoundHandle silent = PlayStream(Tone("silent.wav", TSoundFileKind::Wav, 440, 1.0, 0));
    Render(4096);
    EXPECT_EQ(FLibrary->ChannelGetLevel(silent), 0u);
    FLibrary->StreamFree(silent);

    const TSoundHandle loud = PlayStream(Tone("loud.wav", TSoundFileKind::Wav, 440, 1.0));
    Render(4096);
    // One number carries both sides, one in the low 16 bits and one in the high 16, each up to
    // about 100.
    const std::uint32_t level = FLibrary->ChannelGetLevel(loud);
    EXPECT_GE(level & 0xFFFF, 99u);
    EXPECT_GE(level >> 16, 99u);
    FLibrary->StreamFree(loud);

    // -24 dBFS lies half way up the meters.
    const TSoundHandle quiet = PlayStream(Tone("quiet.wav", TSoundFileKind::Wav, 440, 1.0, 32768 / 15.85));
    Render(4096);
    // 15.85 is 10 to the power 24 / 20, so the peak is about 2,067. On a plain linear scale that
    // would show as 6, not 50.
    EXPECT_NEAR(double(FLibrary->ChannelGetLevel(quiet) & 0xFFFF), 50, 1);

    const std::string module = Saved("tone.mod", ToneModule(10));
    const TSoundHandle music = FLibrary->MusicLoad(false, module.c_str(), 0, 0, kMusicFlags);
    FLibrary->MusicPlay(music);
    Render(4096);
    EXPECT_GE(FLibrary->ChannelGetLevel(music) & 0xFFFF, 50u);
    FLibrary->ChannelStop(music);
    // The level must drop at the stop itself, without another render.
    EXPECT_EQ(FLibrary->ChannelGetLevel(music), 0u);
}

TEST_F(OfflineLibrary, FlatEqualiserLeavesSamplesUnchanged) {
    std::vector<std::int16_t> samples = SineSamples(997, 0.5, kRate, 2, 30000);
    // The step of 7 is odd, so it changes samples on both sides in turn. The jumps it makes spread
    // over all frequencies, where any filtering or rounding would show.
    for (std::size_t i = 0; i < samples.size(); i += 7) samples[i] = static_cast<std::int16_t>(samples[i] ^ 0x5A5A);
    WriteSoundFile(FFolder / "mixed.wav", TSoundFileKind::Wav, kRate, 2, samples);
    const TSoundHandle channel = PlayStream(FFolder / "mixed.wav");
    Equalise(channel, std::vector<float>(10, 0.0f));
    std::vector<std::int16_t> out = Render(samples.size() / 2);
    // Every sample has to match, and the count too: the render asked for exactly as many frames as
    // the file holds.
    EXPECT_TRUE(out == samples);
}

TEST_F(OfflineLibrary, EqualiserBandChangesTheLevelInItsBandOnly) {
    // Gives the change in dB against the 4,000 written. At +12 dB the peak is about 15,900, well
    // below the 16-bit limit, so clipping cannot hide part of the boost.
    const auto peakWith = [this](double frequency, std::vector<float> gains) {
        const TSoundHandle channel = PlayStream(Tone("tone.wav", TSoundFileKind::Wav, frequency, 1.0, 4000));
        Equalise(channel, gains);
        const std::vector<std::int16_t> out = Render(kRate / 2);
        FLibrary->StreamFree(channel);
        // The offset is in samples: 22,050 of them are 11,025 frames, a quarter of a second.
        return 20 * std::log10(PeakOf(out, kRate / 2) / 4000);  // after the filter settles
    };
    std::vector<float> boost1k(10, 0.0f);
    boost1k[4] = 12;
    std::vector<float> cut1k(10, 0.0f);
    cut1k[4] = -12;
    EXPECT_NEAR(peakWith(1000, boost1k), 12, 0.5);
    EXPECT_NEAR(peakWith(1000, cut1k), -12, 0.5);
    // 80 Hz and 10,000 Hz are far enough from the 1,000 Hz band that its gain must not reach them.
    EXPECT_NEAR(peakWith(80, boost1k), 0, 0.5);
    EXPECT_NEAR(peakWith(10000, cut1k), 0, 0.5);
}

TEST_F(OfflineLibrary, VolumesScaleTheirKindsOfChannel) {
    const std::string wav = Tone("tone.wav", TSoundFileKind::Wav, 440, 1.0, 20000);
    const std::string mod = Saved("tone.mod", ToneModule(10));
    TSoundHandle stream = PlayStream(wav);
    FLibrary->SetVolume(50);
    EXPECT_NEAR(PeakOf(Render(4096)), 10000, 2);
    // Back to full first, so that the silence below can come only from the stream volume, the
    // third argument.
    FLibrary->SetVolume(100);
    FLibrary->SetGlobalVolumes(100, 100, 0);
    EXPECT_EQ(PeakOf(Render(4096)), 0);
    // The stream is freed so that the next renders hold music alone.
    FLibrary->StreamFree(stream);

    const TSoundHandle music = FLibrary->MusicLoad(false, mod.c_str(), 0, 0, kMusicFlags);
    FLibrary->MusicPlay(music);
    EXPECT_GT(PeakOf(Render(4096)), 1000) << "the stream volume leaves music alone";
    FLibrary->SetGlobalVolumes(0, 100, 100);
    EXPECT_EQ(PeakOf(Render(4096)), 0);
}

TEST_F(OfflineLibrary, ChannelsAreFreedOnlyAsTheirOwnKind) {
    const std::string wav = Tone("tone.wav", TSoundFileKind::Wav, 440, 1.0);
    const TSoundHandle stream = PlayStream(wav);
    // The wrong kind of free must do nothing: the stream plays on, and 100 frames move it to byte
    // 400.
    FLibrary->MusicFree(stream);
    Render(100);
    EXPECT_EQ(FLibrary->ChannelGetPosition(stream), 400u);
    FLibrary->StreamFree(stream);
    // Once freed, the handle is dead: it reports position 0 and cannot be stopped.
    EXPECT_EQ(FLibrary->ChannelGetPosition(stream), 0u);
    EXPECT_FALSE(FLibrary->ChannelStop(stream));
}

TEST_F(OfflineLibrary, StoppedChannelKeepsItsPlace) {
    const TSoundHandle channel = PlayStream(Tone("tone.wav", TSoundFileKind::Wav, 440, 1.0));
    Render(1000);
    FLibrary->ChannelStop(channel);
    EXPECT_EQ(PeakOf(Render(1000)), 0);
    // The 1,000 silent frames rendered after the stop do not count, or the position would be
    // 8,000.
    EXPECT_EQ(FLibrary->ChannelGetPosition(channel), 4000u);
}

// The real output, on SDL's dummy driver, which consumes audio in real time.
TEST(DeviceOutput, PositionAdvancesInRealTime) {
    // Set before Init opens the output, since SDL reads the variable when it chooses a driver.
    TScopedEnvironment driver("SDL_AUDIODRIVER", "dummy");
    TTestFolder folder;
    WriteSoundFile(folder / "tone.wav", TSoundFileKind::Wav, kRate, 2, SineSamples(440, 5.0, kRate, 2, 10000));
    TSoundSystem library(std::make_unique<TSdlOutput>());
    ASSERT_TRUE(library.Init(-1, kRate, 0, 0));
    ASSERT_NE(library.GetDeviceDescription(0), nullptr);
    const TSoundHandle channel = library.StreamCreateFile(false, (folder / "tone.wav").c_str(), 0, 0, kStreamFlags);
    const auto start = std::chrono::steady_clock::now();
    library.StreamPlay(channel, false, 0);
    // The device may take a while to ask for its first audio, so the test polls for up to five
    // seconds before it measures.
    while (library.ChannelGetPosition(channel) == 0 && std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const double played = library.ChannelBytes2Seconds(channel, library.ChannelGetPosition(channel));
    // The clock is read after the position, so a delay between the two can only make the elapsed
    // time larger and never fails the test by itself.
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GT(played, 0.0);
    EXPECT_LT(played, elapsed + 0.25) << "no faster than real time, give or take the device buffer";
    EXPECT_TRUE(library.Free());
}

// Without a sound card SDL falls back to its dummy driver, and libasound's
// account of the missing card is expected; its errors after the start are
// not. Where a device opens or libasound is missing, there is nothing to see.
TEST(DeviceOutput, TheFallbackStartsSilentlyAndLaterAlsaErrorsShow) {
    TScopedEnvironment driver("SDL_AUDIODRIVER", nullptr);
    TSdlOutput output;
    TMixer mixer;
    ::testing::internal::CaptureStderr();
    const bool opened = output.Open(-1, mixer);
    // The capture ends before the assertion, which returns on failure and would leave stderr
    // captured.
    const std::string atStart = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(opened);
    if (output.DriverName() != "dummy") GTEST_SKIP() << "a sound device opened: " << output.DriverName();
    EXPECT_EQ(atStart, "");

    // If libasound is already loaded in this process, dlopen gives that same copy, so an error
    // handler left in it by the start would still be in force here.
    void* alsa = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (alsa == nullptr) GTEST_SKIP() << "no libasound";
    using TPcmOpen = int (*)(void** pcm, const char* name, int stream, int mode);
    const auto pcmOpen = reinterpret_cast<TPcmOpen>(::dlsym(alsa, "snd_pcm_open"));
    ASSERT_NE(pcmOpen, nullptr);
    void* pcm = nullptr;
    ::testing::internal::CaptureStderr();
    EXPECT_LT(pcmOpen(&pcm, "no-such-device", 0, 0), 0);
    // This is the prefix of libasound's own messages. Its absence would mean that the silence
    // wanted at the start had outlasted it.
    EXPECT_THAT(::testing::internal::GetCapturedStderr(), ::testing::HasSubstr("ALSA lib "));
    ::dlclose(alsa);
}

}  // namespace
