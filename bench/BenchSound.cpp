// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "bench/BenchSound.h"

#include "bench/BenchGoals.h"

#include "audio/MpegDecoder.h"
#include "audio/OfflineOutput.h"
#include "audio/SoundSystem.h"
#include "audio/mRender.h"
#include "fixtures/ModWriter.h"
#include "fixtures/SoundFileWriter.h"
#include "platform/AtomicFile.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <utility>

namespace {

// Makes a module and MP3 files, plays them through the sound engine without a device, and reports
// what that costs in CPU time. A play-through opens the file, sets ten equaliser bands and pulls
// blocks until the position reaches the length; its audio and CPU seconds give the real-time
// factor. A second comparison sets a whole render to WAV against bare decoding, in wall-clock
// time. The test files stay in the folder passed in, so clearing it is left to the caller.
constexpr int kRate = 44100;
constexpr std::size_t kBlockFrames = 1024;  // what an audio device asks for at a time
// Paired by index with kGains, ten entries for the ten turns of the band loop in PlayThrough; a
// change in their number has to be made in both arrays and in that loop.
const float kCentres[10] = {80, 170, 310, 600, 1000, 3000, 6000, 10000, 12000, 14000};
const float kGains[10] = {6, -3, 4, -6, 2, 5, -4, 3, -2, 6};

// Four channels busy all the way through: eight patterns of notes on every
// other row, each channel on its own looped sample.
std::string BusyModule() {
    TModWriter writer;
    for (int s = 0; s < 4; ++s) {
        std::vector<std::int8_t> wave(64 << s);
        // Wave s holds 64 << s samples and s + 1 whole sine periods, from 64 samples with one
        // period to 512 with four; whole periods let the loop's end meet its start without a jump.
        // The peak of 100 stays inside the signed 8-bit range.
        for (std::size_t i = 0; i < wave.size(); ++i)
            wave[i] = static_cast<std::int8_t>(std::lround(100 * std::sin(2 * std::numbers::pi * double(i) * (s + 1) / double(wave.size()))));
        writer.AddSample(wave, 48, true);
    }
    // Indexed by row / 2 + channel + pattern, modulo 8, so the four channels sound different
    // periods on a row and the next pattern starts one step further on. Pattern 1, row 4, channel
    // 2 gives 2 + 2 + 1 = 5, the period 285.
    const int periods[] = {856, 678, 570, 428, 339, 285, 214, 170};
    for (int pattern = 0; pattern < 8; ++pattern)
        for (int row = 0; row < 64; row += 2)
            for (int channel = 0; channel < 4; ++channel)
                writer.SetNote(pattern, row, channel, {channel + 1, periods[(row / 2 + channel + pattern) % 8], 0, 0});
    return writer.Build();
}

struct TFigures {
    double AudioSeconds;
    double CpuSeconds;
};

// Counts the calling thread's CPU time only: waiting is left out, and so is work done on other
// threads. The starting point is arbitrary, so just the difference of two calls means something.
double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Opens the file as the engine does (stream, else music), puts an equaliser
// with non-zero gains on it, and mixes it to the end in device-sized blocks.
TFigures PlayThrough(const std::string& path) {
    auto output = std::make_unique<TOfflineOutput>();
    // Taken before the move below empties the pointer; the object itself stays where it is, and
    // Render is called through this reference while the sound system owns it.
    TOfflineOutput& offline = *output;
    TSoundSystem library(std::move(output));
    library.Init(-1, kRate, 0, 0);
    library.Start();
    // Starts before the file is opened, so opening it and setting up the effects count as playback
    // cost.
    const double start = ThreadCpuSeconds();
    TSoundHandle channel = library.StreamCreateFile(false, path.c_str(), 0, 0, kStreamEffectsFlag);
    const bool stream = channel != 0;
    if (!stream) channel = library.MusicLoad(false, path.c_str(), 0, 0, kMusicEffectsFlag);
    for (int band = 0; band < 10; ++band) {
        const TEqualizerParameters parameters{kCentres[band], 3.0f, kGains[band]};
        library.FXSetParameters(library.ChannelSetFX(channel, kEqualizerEffect), &parameters);
    }
    stream ? library.StreamPlay(channel, false, 0) : library.MusicPlay(channel);
    const std::uint64_t length = stream ? library.StreamGetLength(channel) : library.MusicGetLength(channel, true);
    std::vector<std::int16_t> block(2 * kBlockFrames);
    while (library.ChannelGetPosition(channel) < length) offline.Render(block.data(), kBlockFrames);
    return {library.ChannelBytes2Seconds(channel, length), ThreadCpuSeconds() - start};
}

// The best of five rounds of each, taken in turn, so that a busy moment of
// the machine weighs on both alike.
std::pair<double, double> BestSecondsInTurn(const std::function<void()>& first, const std::function<void()>& second) {
    const auto seconds = [](const std::function<void()>& run) {
        const auto start = std::chrono::steady_clock::now();
        run();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    double bestFirst = 1e9;
    double bestSecond = 1e9;
    for (int round = 0; round < 5; ++round) {
        bestFirst = std::min(bestFirst, seconds(first));
        bestSecond = std::min(bestSecond, seconds(second));
    }
    return {bestFirst, bestSecond};
}

// libmpg123 alone: the file decoded to 16-bit stereo frames and dropped.
void DecodeMpeg(const std::string& path) {
    TMpegDecoder decoder = NewMpegDecoder();
    if (!decoder || mpg123_open(decoder.get(), path.c_str()) != MPG123_OK) return;
    std::vector<unsigned char> block(4 * kBlockFrames);
    for (std::size_t done = 0;;) {
        const int result = mpg123_read(decoder.get(), block.data(), block.size(), &done);
        // The first read reports MPG123_NEW_FORMAT when the stream's format becomes known, which
        // is not an end; the end of the file and errors leave the loop.
        if (result != MPG123_OK && result != MPG123_NEW_FORMAT) break;
    }
    mpg123_close(decoder.get());
}

// `render` of a five-minute MP3, against libmpg123 decoding the file alone.
void BenchMp3Render(const std::string& folder) {
    const std::string mp3 = folder + "/five-minutes.mp3";
    std::vector<std::int16_t> samples = SineSamples(440, 300.0, kRate, 2, 12000);
    const std::vector<std::int16_t> overtone = SineSamples(3100, 300.0, kRate, 2, 6000);
    // The peaks add up to 12000 + 6000 = 18000, inside the 16-bit range, so the sum cannot wrap.
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::int16_t>(samples[i] + overtone[i]);
    WriteSoundFile(mp3, TSoundFileKind::Mp3, kRate, 2, samples);
    double rendered = 0;
    const auto [render, decode] = BestSecondsInTurn(
        [&] { rendered = RenderToWav(mp3, folder + "/five-minutes.wav", std::nullopt); }, [&] { DecodeMpeg(mp3); });
    std::printf("  render of a 5-minute MP3 (%.3f s written): %6.3f s; libmpg123 decoding it alone: %6.3f s\n",
                rendered, render, decode);
    std::printf("  render / libmpg123 alone:   %8.2f (goal: at most 1.25)\n", render / decode);
    ReportGoal(Printed("render of a 5-minute MP3: %.2fx libmpg123 decoding it alone", render / decode),
               "at most 1.25x", render / decode <= 1.25);
}

// Prints one ratio in both directions: 30 s of audio in 0.06 s of CPU is 500x real time, or 2 ms
// of CPU for a second of sound.
void Report(const char* what, const TFigures& figures) {
    std::printf("  %-28s %6.1f s of audio in %6.3f s of CPU: %6.0fx real time (%.2f ms a second)\n", what,
                figures.AudioSeconds, figures.CpuSeconds, figures.AudioSeconds / figures.CpuSeconds,
                1000 * figures.CpuSeconds / figures.AudioSeconds);
}

}  // namespace

void BenchSound(const std::string& folder) {
    std::printf("Playback cost: decoding and mixing on one core, ten equaliser bands on (goal: module >= 50x)\n");
    const std::string module = folder + "/busy.mod";
    WriteFileAtomically(module, BusyModule());
    const std::string mp3 = folder + "/tone.mp3";
    std::vector<std::int16_t> samples = SineSamples(440, 30.0, kRate, 2, 12000);
    const std::vector<std::int16_t> overtone = SineSamples(3100, 30.0, kRate, 2, 6000);
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::int16_t>(samples[i] + overtone[i]);
    WriteSoundFile(mp3, TSoundFileKind::Mp3, kRate, 2, samples);
    const TFigures moduleFigures = PlayThrough(module);
    Report("4-channel module (MOD)", moduleFigures);
    const double realTime = moduleFigures.AudioSeconds / moduleFigures.CpuSeconds;
    ReportGoal(Printed("a 4-channel module played at %.0fx real time", realTime), "at least 50x", realTime >= 50);
    Report("MP3, 44.1 kHz stereo", PlayThrough(mp3));
    BenchMp3Render(folder);
}
