// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TestHelpers.h"
#include "audio/NetworkStream.h"
#include "audio/OfflineOutput.h"
#include "audio/SoundSystem.h"
#include "audio/SoundLibrary.h"
#include "fixtures/StreamServer.h"
#include "fixtures/ToneMedia.h"

#include <cstring>
#include <fstream>
#include <map>
#include <tuple>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <iterator>
#include <thread>

using namespace std::chrono_literals;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

using TClock = std::chrono::steady_clock;
// Generous bounds: only a hang would pass them.
constexpr auto kPatience = 30s;

// Each tone is encoded once per run and then shared. An empty string in the map means not encoded
// yet. std::map leaves references to its elements valid when others are added, so a caller may
// keep the result while it asks for further tones. The map has no lock, so call this from the
// test's own thread.
const std::string& Tone(TToneFormat format, int rate = 44100, int channels = 2) {
    static std::map<std::tuple<TToneFormat, int, int>, std::string> tones;
    auto& tone = tones[{format, rate, channels}];
    if (tone.empty()) tone = EncodeTone(format, 1000, 3.0, rate, channels);
    return tone;
}

// Both timeouts lie far below kPatience, so a stream that honours them ends or fails long before a
// test's own bound is reached.
TNetworkStreamOptions Options(bool metadata = true) {
    TNetworkStreamOptions options;
    options.Metadata = metadata;
    options.OpenTimeout = 3s;
    options.StallTimeout = 1s;
    return options;
}

// Every frame the stream gives until it ends.
std::vector<short> Drain(TNetworkStream& stream) {
    std::vector<short> frames;
    // Room for 2048 stereo frames of two shorts each, the number of frames that Read is asked for.
    short buffer[4096];
    const auto deadline = TClock::now() + kPatience;
    while (!stream.Ended() && TClock::now() < deadline) {
        // Read counts in frames, so the copy below takes got * 2 shorts.
        const std::size_t got = stream.Read(buffer, 2048);
        frames.insert(frames.end(), buffer, buffer + got * 2);
        // No frames does not mean the end: the data may still be on their way. The pause keeps the
        // loop from spinning until more arrive or Ended() turns true.
        if (got == 0) std::this_thread::sleep_for(2ms);
    }
    // Tells a real end from a loop that ran out of time. It does not stop the test, so the caller
    // still gets the frames read so far.
    EXPECT_TRUE(stream.Ended());
    return frames;
}

std::string TagBlock(TNetworkStream& stream) {
    const char* block = stream.Tags(kIcyHeaderTags);
    if (!block) return "<none>";
    std::string text;
    // The step of strlen + 1 passes the line and its NUL. The loop stops where the next string is
    // empty.
    for (const char* line = block; *line; line += std::strlen(line) + 1) text += std::string(line) + "|";
    return text;
}

// One form in which a server may send the tone. Rate and Channels describe the encoded tone, not
// what the stream gives: the test expects 44100 stereo frames a second from every row.
struct TPlayCase {
    // Becomes the end of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores, as GoogleTest demands.
    const char* Name;
    TToneFormat Format;
    int Rate;
    int Channels;
    const char* StatusLine;
};

class NetworkStreamPlays : public ::testing::TestWithParam<TPlayCase> {};

const TPlayCase kPlayCases[] = {
    // MP3 in mono: libsndfile's stereo MP3 of a pure tone decodes with
    // bursts of noise, whichever decoder reads it.
    {"Mp3Icecast", TToneFormat::Mp3, 44100, 1, "HTTP/1.0 200 OK"},
    {"Mp3Shoutcast", TToneFormat::Mp3, 44100, 1, "ICY 200 OK"},
    {"VorbisIcecast", TToneFormat::Vorbis, 44100, 2, "HTTP/1.0 200 OK"},
    {"VorbisShoutcast", TToneFormat::Vorbis, 44100, 2, "ICY 200 OK"},
    {"Mp3HalfRate", TToneFormat::Mp3, 22050, 1, "ICY 200 OK"},
    {"VorbisMono48k", TToneFormat::Vorbis, 48000, 1, "HTTP/1.1 200 OK"},
};

}  // namespace

// The names come out like Forms/NetworkStreamPlays.DecodesTheToneAndKeepsTheTags/Mp3Icecast, so
// one row can be picked with a filter.
INSTANTIATE_TEST_SUITE_P(Forms, NetworkStreamPlays, ::testing::ValuesIn(kPlayCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_P(NetworkStreamPlays, DecodesTheToneAndKeepsTheTags) {
    const TPlayCase& test = GetParam();
    TStreamReply reply;
    reply.StatusLine = test.StatusLine;
    // The Vorbis rows are announced as audio/mpeg too, so a type that does not match the data must
    // not keep them from playing.
    reply.HeaderLines = {"Content-Type: audio/mpeg", "icy-name:Test Radio", "icy-genre: Rock",
                         "icy-notice1:<BR>This stream requires Winamp<BR>"};
    reply.Audio = Tone(test.Format, test.Rate, test.Channels);
    // A metadata block interrupts the audio after every 1000 bytes. The stream has to cut the
    // blocks out before decoding, or their text would reach the decoder and the saved file.
    reply.MetaInterval = 1000;
    reply.Metadata = {"StreamTitle='Artist - Song';StreamUrl='http://x.example/';", "", "StreamTitle='Second';"};
    TStreamServer server(reply);
    TTestFolder folder;
    TNetworkStreamOptions options = Options();
    options.SaveName = folder / "saved.bin";

    const auto stream = TNetworkStream::Open(server.Address(), options);
    ASSERT_TRUE(stream);
    EXPECT_THAT(server.LastRequest(), HasSubstr("Icy-MetaData: 1\r\n"));
    // The header lines come back in order and as spelled, with or without a blank after the colon.
    // Content-Type is not among them, while the interval that was set through MetaInterval is.
    EXPECT_EQ(TagBlock(*stream), "icy-name:Test Radio|icy-genre: Rock|icy-notice1:<BR>This stream requires Winamp<BR>|"
                                 "icy-metaint:1000|");
    EXPECT_EQ(stream->LengthFrames(), 0u);

    const std::vector<short> frames = Drain(*stream);
    const std::size_t count = frames.size() / 2;
    // Holds for each source rate, because the stream resamples: three seconds at 22050 must still
    // give about 132300 frames, not 66150.
    EXPECT_NEAR(double(count) / 44100, 3.0, 0.2);
    // Must stop the test on failure, since the next check reads far into the vector. 110250 frames
    // are the 22050 skipped there plus the 88200 passed as the length.
    ASSERT_GT(count, 44100u * 5 / 2);
    EXPECT_NEAR(ToneFrequency(frames.data() + 44100 / 2 * 2, 44100 * 2), 1000.0, 30.0);
    EXPECT_STREQ(stream->Tags(kStreamMetaTags), "StreamTitle='Second';");

    std::ifstream saved(options.SaveName, std::ios::binary);
    // The saved copy must equal the audio byte for byte, without metadata. The stream is still
    // open here, so by the time it reports its end the file must have been written out.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(saved), {}), reply.Audio);
}

TEST(NetworkStream, PlainServerGivesNoTagsAndIsNotAskedForMetadata) {
    TStreamReply reply;
    reply.StatusLine = "HTTP/1.1 200 OK";
    reply.HeaderLines = {"Content-Type: audio/ogg", "Content-Length: " + std::to_string(Tone(TToneFormat::Vorbis).size())};
    reply.Audio = Tone(TToneFormat::Vorbis);
    TStreamServer server(reply);
    const auto stream = TNetworkStream::Open(server.Address(), Options(false));
    ASSERT_TRUE(stream);
    EXPECT_THAT(server.LastRequest(), Not(HasSubstr("Icy-MetaData")));
    // Without icy headers the tag call gives null, not an empty block.
    EXPECT_EQ(stream->Tags(kIcyHeaderTags), nullptr);
    EXPECT_EQ(stream->Tags(kStreamMetaTags), nullptr);
    // The size counts shorts, so the bound is two seconds of stereo, 176400, out of a tone of
    // three.
    EXPECT_GT(Drain(*stream).size(), 44100u * 2 * 2);
}

TEST(NetworkStream, AddressesThatGiveNoAudioFailToOpenInTime) {
    struct TCase { const char* Name; TStreamReply Reply; };
    TStreamReply stalled;
    stalled.Stall = TStreamReply::TStall::BeforeHeader;
    TStreamReply silentAfterHeader;
    silentAfterHeader.Stall = TStreamReply::TStall::AfterHeader;
    TStreamReply endlessLine;
    // The name runs on for 4 << 20 = 4194304 characters without a line end, so a reader that waits
    // for one has to give up by itself.
    endlessLine.RawHeader = "HTTP/1.0 200 OK\r\nicy-name: " + std::string(4 << 20, 'n');
    TStreamReply notFound;
    notFound.StatusLine = "HTTP/1.0 404 Not Found";
    // Good audio follows the refusal, here and in the ICY case, so only the status line can make
    // the opening fail.
    notFound.Audio = Tone(TToneFormat::Mp3);
    TStreamReply icyRefusal;
    icyRefusal.StatusLine = "ICY 401 Service Unavailable";
    icyRefusal.Audio = Tone(TToneFormat::Mp3);
    TStreamReply webPage;
    webPage.HeaderLines = {"Content-Type: text/html"};
    webPage.Audio = "<html><body>" + std::string(20000, 'x') + "</body></html>";
    TStreamReply brokenInterval;
    // Without a number nobody can tell where metadata interrupts the audio, so the stream is
    // refused although the audio itself is good.
    brokenInterval.HeaderLines = {"icy-metaint: lots"};
    brokenInterval.Audio = Tone(TToneFormat::Mp3);
    TStreamReply emptyBody;
    const TCase cases[] = {{"stalled", stalled}, {"silent after header", silentAfterHeader},
                           {"endless header line", endlessLine}, {"not found", notFound},
                           {"ICY refusal", icyRefusal}, {"web page", webPage},
                           {"broken interval", brokenInterval}, {"empty body", emptyBody}};
    for (const auto& test : cases) {
        TStreamServer server(test.Reply);
        const auto start = TClock::now();
        EXPECT_FALSE(TNetworkStream::Open(server.Address(), Options())) << test.Name;
        // Rules out a hang only; it does not measure the three seconds of OpenTimeout.
        EXPECT_LT(TClock::now() - start, kPatience) << test.Name;
    }
    EXPECT_FALSE(TNetworkStream::Open(RefusingAddress(), Options()));
    EXPECT_FALSE(TNetworkStream::Open("gopher://127.0.0.1/", Options()));
}

TEST(NetworkStream, EndsWhenTheServerStallsOrBreaksTheMetadata) {
    TStreamReply stalls;
    stalls.Audio = Tone(TToneFormat::Mp3);
    stalls.Stall = TStreamReply::TStall::AfterBody;
    // A copy, so this case also has the audio and the stall after the body.
    TStreamReply brokenLength = stalls;
    brokenLength.MetaInterval = 16000;
    brokenLength.Metadata = {"StreamTitle='x';"};
    // The length byte of an ICY block counts units of 16 bytes. 200 announces 3200 bytes, while
    // the text above has 16.
    brokenLength.MetaLengthByte = 200;
    for (const TStreamReply& reply : {stalls, brokenLength}) {
        TStreamServer server(reply);
        const auto stream = TNetworkStream::Open(server.Address(), Options());
        ASSERT_TRUE(stream);
        const std::size_t count = Drain(*stream).size() / 2;
        // The tone lasts three seconds, so four leave room for padding but not for sound made up
        // after the stall. There is no lower bound, as the broken block may cut the tone short.
        EXPECT_LT(count, 44100u * 4);
        EXPECT_EQ(stream->Tags(kStreamMetaTags), nullptr);
    }
}

TEST(NetworkStream, ClosesWhileItsBuffersAreFull) {
    TStreamReply reply;
    reply.Audio = Tone(TToneFormat::Mp3);
    reply.Stall = TStreamReply::TStall::AfterBody;
    TStreamServer server(reply);
    auto stream = TNetworkStream::Open(server.Address(), Options());
    ASSERT_TRUE(stream);
    // Nobody reads: the decoder waits for room, the transfer for the decoder.
    std::this_thread::sleep_for(300ms);
    const auto start = TClock::now();
    // The destructor has to wake both waiting sides before it can finish. If it failed to, the
    // test would hang on this line rather than fail on the next.
    stream.reset();
    EXPECT_LT(TClock::now() - start, kPatience);
}

// Through the sound library, as the engine opens addresses: the stream plays
// as its data arrive, and its tags come through the library's tag call.
TEST(NetworkStreamInLibrary, PlaysAndTagsAnAddress) {
    TStreamReply reply;
    reply.HeaderLines = {"icy-name:Test Radio", "icy-url:http://radio.example"};
    reply.Audio = Tone(TToneFormat::Mp3, 44100, 1);
    reply.MetaInterval = 4000;
    reply.Metadata = {"StreamTitle='Artist - Song';"};
    TStreamServer server(reply);
    auto output = std::make_unique<TOfflineOutput>();
    // The library takes ownership of the output below, so this reference is the way to reach
    // Render afterwards. It is valid as long as the library lives.
    TOfflineOutput& offline = *output;
    TSoundSystem library(std::move(output));
    library.Init(-1, 44100, 0, 0);
    library.Start();

    // An address that refuses the connection gives the handle 0, not an exception.
    EXPECT_EQ(library.StreamCreateURL(RefusingAddress().c_str(), 0, kStreamMetadataFlag, ""), 0u);
    const TSoundHandle channel = library.StreamCreateURL(server.Address().c_str(), 0, kStreamMetadataFlag, "");
    ASSERT_NE(channel, 0u);
    EXPECT_THAT(server.LastRequest(), HasSubstr("Icy-MetaData: 1\r\n"));
    EXPECT_EQ(library.StreamGetLength(channel), 0u);
    const char* header = library.StreamGetTags(channel, kIcyHeaderTags);
    ASSERT_NE(header, nullptr);
    // The comparison stops at the first NUL, so it sees only the first string of the block.
    EXPECT_STREQ(header, "icy-name:Test Radio");
    ASSERT_TRUE(library.StreamPlay(channel, false, 0));

    // One channel plays, so the frames it gave are the first of each block.
    std::vector<short> frames;
    std::vector<short> block(2 * 4096);
    const auto deadline = TClock::now() + kPatience;
    // Two seconds of stereo, 176400 shorts. The clock ends the loop if the stream stays silent.
    while (frames.size() < 2 * 44100 * 2 && TClock::now() < deadline) {
        // The position is in bytes and a frame has four, two shorts of two bytes.
        const std::uint64_t before = library.ChannelGetPosition(channel) / 4;
        // Fills the whole block whether or not the channel had enough data. The move of the
        // position tells how many frames were the channel's own.
        offline.Render(block.data(), 4096);
        const auto got = static_cast<std::ptrdiff_t>(library.ChannelGetPosition(channel) / 4 - before);
        frames.insert(frames.end(), block.begin(), block.begin() + got * 2);
        if (got == 0) std::this_thread::sleep_for(2ms);
    }
    ASSERT_GE(frames.size(), 2u * 44100 * 2);
    EXPECT_NEAR(ToneFrequency(frames.data() + 44100 / 2 * 2, 44100), 1000.0, 30.0);
    EXPECT_STREQ(library.StreamGetTags(channel, kStreamMetaTags), "StreamTitle='Artist - Song';");
    library.StreamFree(channel);
    library.Free();
}
