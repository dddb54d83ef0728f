// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

// tarnwick-cli render: a file or an archive's entry through the audio engine
// into a WAV file.
#include "CliRun.h"
#include "TestHelpers.h"
#include "cli/mCli.h"
#include "fixtures/ModWriter.h"
#include "fixtures/SoundFileWriter.h"
#include "fixtures/UmodWriter.h"
#include "fixtures/UmxWriter.h"
#include "platform/AtomicFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sstream>

using ::testing::HasSubstr;

namespace {

// Both the rate ReadWav demands of every output and the unit of the expected sizes. Samples are
// interleaved stereo, so one second is kRate frames but 2 * kRate samples.
constexpr int kRate = 44100;

// The frames of a WAV file, checked to be 16-bit stereo at 44,100 Hz.
std::vector<std::int16_t> ReadWav(const std::string& path) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    // An unreadable file gives an empty vector without failing here, so callers notice it through
    // the sizes or samples they expect.
    if (file == nullptr) return {};
    EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    EXPECT_EQ(info.samplerate, kRate);
    EXPECT_EQ(info.channels, 2);
    // libsndfile counts a frame as one sample for each channel, so 44,100 frames need room for
    // 88,200 samples. sf_readf_short takes its count in frames too.
    std::vector<std::int16_t> samples(static_cast<std::size_t>(info.frames) * 2);
    sf_readf_short(file, samples.data(), info.frames);
    sf_close(file);
    return samples;
}

class CliRender : public ::testing::Test {
protected:
    // The body runs after the member initialisers below, so the paths and samples it uses already
    // exist. It leaves FOut unwritten, which the tests for failing input rely on.
    CliRender() {
        WriteSoundFile(FTone, TSoundFileKind::Wav, kRate, 2, FSamples);
        TUmodWriter writer;
        writer.Add("Music\\Tone.umx", UmxPackage(ToneModule(10)));
        writer.Add("Help\\Read Me.txt", "not music");
        writer.Save(FArchive);
    }
    // Must stay declared before the paths, whose initialisers use it.
    TTestFolder FFolder;
    const std::string FTone = FFolder / "tone.wav";
    const std::string FArchive = FFolder / "Pack.umod";
    const std::string FOut = FFolder / "out.wav";
    const std::vector<std::int16_t> FSamples = SineSamples(440, 1.0, kRate, 2, 20000);
};

// Every frame of the file, past where the player declares the end 50 ms early.
TEST_F(CliRender, WritesEveryFrameOfAFile) {
    const std::vector<std::int16_t> five = SineSamples(440, 5.0, kRate, 2, 20000);
    WriteSoundFile(FFolder / "five.wav", TSoundFileKind::Wav, kRate, 2, five);
    // One second of mono at 22,050 Hz has to come out as 44,100 stereo frames, so this case covers
    // both resampling and the second channel.
    WriteSoundFile(FFolder / "slow.wav", TSoundFileKind::Wav, 22050, 1, SineSamples(440, 1.0, 22050, 1, 20000));
    // One second of noise and five of sine make the six seconds expected below. The upper bound
    // allows four MP3 frames of 1152 more, 264,600 to 269,208 frames in all.
    WriteVbrMp3WithoutInfoFrame(FFolder / "vbr.mp3", kRate, 2, NoiseSamples(1.0, kRate, 2, 20000),
                                SineSamples(440, 5.0, kRate, 2, 8000));
    const struct {
        const char* Name;
        std::size_t MinFrames, MaxFrames;
        const std::vector<std::int16_t>* Samples;  // what a file at 44,100 Hz gives back unchanged
    } cases[] = {
        {"five.wav", 5 * kRate, 5 * kRate, &five},
        {"slow.wav", kRate, kRate, nullptr},
        {"vbr.mp3", 6 * kRate, 6 * kRate + 4 * 1152, nullptr},  // with both parts' encoder delay and padding
    };
    // Each round writes to the same FOut, so a render must replace the longer or shorter file left
    // by the round before.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const TRun run = Cli({"render", FFolder / c.Name, FOut});
        ASSERT_EQ(run.status, 0) << run.err;
        const std::vector<std::int16_t> written = ReadWav(FOut);
        const std::size_t frames = written.size() / 2;
        if (c.Samples) {
            EXPECT_TRUE(written == *c.Samples) << "flat equaliser, full volume";
        }
        EXPECT_GE(frames, c.MinFrames);
        EXPECT_LE(frames, c.MaxFrames);
        std::ostringstream seconds;
        // The reported length is checked against the frames really in the file: 220,500 / 44,100
        // prints as "5 s".
        seconds << FOut << '\t' << double(frames) / kRate << " s\n";
        EXPECT_EQ(run.out, seconds.str());
    }
}

TEST_F(CliRender, WritesExactlyTheSecondsAsked) {
    ASSERT_EQ(Cli({"render", FTone, FOut, "--seconds", "0.5"}).status, 0);
    // 0.5 s * 44,100 frames * 2 channels is 44,100 samples, which only happens to equal the rate.
    EXPECT_EQ(ReadWav(FOut).size(), std::size_t(kRate));
    // Here the option comes before the paths, and must work there as well.
    ASSERT_EQ(Cli({"render", "--seconds", "1.5", FTone, FOut}).status, 0);
    const std::vector<std::int16_t> longer = ReadWav(FOut);
    // Fatal on a mismatch, because the iterators below step 2 * kRate samples in, to where the
    // one-second tone ends.
    ASSERT_EQ(longer.size(), std::size_t(3 * kRate));
    EXPECT_TRUE(std::all_of(longer.begin() + 2 * kRate, longer.end(), [](std::int16_t s) { return s == 0; }))
        << "one pass, then silence";
}

TEST_F(CliRender, PlaysAnArchiveEntryAsModuleMusic) {
    // The entry is stored as Music\Tone.umx, so the lookup must ignore case and accept either
    // slash.
    const TRun run = Cli({"render", FArchive, "music/tone.umx", FOut});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::int16_t> written = ReadWav(FOut);
    // Every frame libopenmpt renders: the 1.2 s song, then 0.1 s of its last
    // notes dying away.
    EXPECT_EQ(written.size() / 2, std::size_t(kRate * 13 / 10));
    // The length alone would also fit silence; a peak above 1000 shows that notes were rendered.
    EXPECT_GT(*std::max_element(written.begin(), written.end()), 1000);
    // The exact listing also proves that no extracted copy of the entry or temporary file stays in
    // the folder.
    EXPECT_EQ(TreeListing(FFolder.Path()), "Pack.umod\nout.wav\ntone.wav\n");
}

TEST_F(CliRender, UnplayableInputLeavesNoFile) {
    WriteFileAtomically(FFolder / "notes.txt", "[Setup]\n");
    const std::vector<std::vector<std::string>> cases = {
        {"render", FFolder / "notes.txt", FOut},
        {"render", FFolder / "missing.ogg", FOut},
        {"render", FArchive, "Help\\Read Me.txt", FOut},
    };
    for (const auto& arguments : cases) {
        const TRun run = Cli(arguments);
        EXPECT_EQ(run.status, 1);
        EXPECT_THAT(run.err, HasSubstr("neither as a stream nor as module music"));
        EXPECT_FALSE(PathExists(FOut));
    }
    EXPECT_THAT(Cli({"render", FArchive, "Maps\\None.unr", FOut}).err, HasSubstr("no entry named"));
    // A stream address is refused without a length, and the next line shows that the scheme is
    // matched in any case.
    EXPECT_THAT(Cli({"render", "http://radio.example/live", FOut}).err, HasSubstr("needs --seconds"));
    EXPECT_THAT(Cli({"render", "HTTPS://radio.example/live", FOut}).err, HasSubstr("needs --seconds"));
    // With a length given, the run gets past that check and fails at opening the stream instead.
    EXPECT_THAT(Cli({"render", "HTTP://127.0.0.1:1/live", FOut, "--seconds", "1"}).err, HasSubstr("does not open"));
    // Covers the four runs above that do not check FOut themselves.
    EXPECT_EQ(TreeListing(FFolder.Path()), "Pack.umod\nnotes.txt\ntone.wav\n");
}

TEST_F(CliRender, RefusesSecondsThatAreNoPositiveNumber) {
    // Status 2 marks a bad command line, as against 1 for input that cannot be played. 1e9 is
    // positive but must be refused as well.
    for (const char* seconds : {"abc", "0", "-1", "1e9", "nan"}) {
        const TRun run = Cli({"render", FTone, FOut, "--seconds", seconds});
        EXPECT_EQ(run.status, 2) << seconds;
        EXPECT_FALSE(PathExists(FOut));
    }
    EXPECT_EQ(Cli({"render", FTone, FOut, "--seconds"}).status, 2);
}

}  // namespace
