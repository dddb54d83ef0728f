// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

// tarnwick-cli on internet streams: render and tags against the test radio
// server.
#include "CliRun.h"
#include "TestHelpers.h"
#include "cli/mCli.h"
#include "fixtures/StreamServer.h"
#include "fixtures/ToneMedia.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sstream>

using ::testing::HasSubstr;

namespace {

// Runs tarnwick-cli commands against a test server that answers with a prepared stream, and checks
// exit status, printed text and the WAV file written. Radio() builds the reply around one shared
// tone, the server is constructed from it, and Cli() then gets the server's address. Rendered
// audio is read back through libsndfile and judged by its length and pitch, while tags are
// compared as text. A server has to be constructed before the command that uses its address and
// must outlive it.
constexpr int kRate = 44100;

// Three seconds of a 1 kHz tone; MP3 in mono, which libsndfile encodes cleanly.
const std::string& Tone() {
    // The local static is encoded on the first call and shared by the later ones, so one program
    // run encodes the MP3 only once.
    static const std::string tone = EncodeTone(TToneFormat::Mp3, 1000, 3.0, kRate, 1);
    return tone;
}

// Returns interleaved 16-bit samples, left and right in turn, or an empty vector when the file
// does not open, which the callers' checks on the size then catch.
std::vector<short> ReadWav(const std::string& path) {
    // libsndfile wants the format field to be zero before it opens a file for reading; the braces
    // see to that.
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) return {};
    EXPECT_EQ(info.channels, 2);
    std::vector<short> samples(static_cast<std::size_t>(info.frames) * 2);
    sf_readf_short(file, samples.data(), info.frames);
    sf_close(file);
    return samples;
}

// Tone and metadata interval are the same in every reply, so the tests differ only in status line,
// header lines and metadata text.
TStreamReply Radio(const char* statusLine, std::vector<std::string> headerLines, std::string metadata) {
    TStreamReply reply;
    reply.StatusLine = statusLine;
    reply.HeaderLines = std::move(headerLines);
    reply.Audio = Tone();
    reply.MetaInterval = 2000;
    reply.Metadata = {std::move(metadata)};
    return reply;
}

}  // namespace

TEST(CliStreams, RendersTheSecondsAskedOnlyFromDecodedFrames) {
    TStreamServer server(Radio("ICY 200 OK", {"icy-name:Test Radio"}, "StreamTitle='x';"));
    TTestFolder folder;
    const std::string out = folder / "out.wav";

    const TRun run = Cli({"render", server.Address(), out, "--seconds", "1.5"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, out + "\t1.5 s\n");
    const std::vector<short> frames = ReadWav(out);
    // 1.5 s at 44100 Hz are 66150 frames, or 132300 samples in two channels. This has to be an
    // ASSERT, because the next check reads from a quarter of a second into the buffer.
    ASSERT_EQ(frames.size(), 2u * kRate * 3 / 2);
    // A gap of silence anywhere would break the steady zero crossings.
    EXPECT_NEAR(ToneFrequency(frames.data() + kRate / 4 * 2, kRate), 1000.0, 30.0);
}

TEST(CliStreams, RenderStopsWhereTheStreamEnds) {
    TStreamServer server(Radio("HTTP/1.0 200 OK", {}, ""));
    TTestFolder folder;
    const std::string out = folder / "out.wav";

    const TRun run = Cli({"render", server.Address(), out, "--seconds", "60"});
    ASSERT_EQ(run.status, 0) << run.err;
    // Half the sample count is the frame count. The bounds leave half a second on either side of
    // the three-second tone, since MP3 coding pads the audio at its ends.
    const double seconds = double(ReadWav(out).size() / 2) / kRate;
    EXPECT_GT(seconds, 2.5);
    EXPECT_LT(seconds, 3.5);
}

// Name becomes part of the test's name, so it must be unique in the table and hold only letters,
// digits and underscores.
struct TTagsCase {
    const char* Name;
    const char* StatusLine;
    std::vector<std::string> HeaderLines;
    std::string Metadata;
    std::string Expected;
};

class CliTags : public ::testing::TestWithParam<TTagsCase> {};

// Expected is the whole output: eight lines in a fixed order, with nothing after the equals sign
// where the stream gave no value. A space follows each notice taken, the notice with the <BR>
// marks is left out, and so is icy-notice3. An empty URL still keeps its space in DisplayTitle,
// hence the two spaces in "R  - T". An unclosed title counts as empty.
const TTagsCase kTagsCases[] = {
    {"Icecast", "HTTP/1.0 200 OK",
     {"icy-name:Test Radio", "icy-genre:Rock", "icy-url:http://radio.example", "icy-br:128",
      "icy-notice1:<BR>This stream requires Winamp<BR>", "icy-notice2:Listen well"},
     "StreamTitle='Artist - Song';StreamUrl='http://song.example/';",
     "Name=Test Radio\nGenre=Rock\nUrl=http://radio.example\nBitrate=128\nNotices=Listen well \n"
     "Title=Artist - Song\nTitleUrl=http://song.example/\n"
     "DisplayTitle=Test Radio http://radio.example - Artist - Song\n"},
    {"Shoutcast", "ICY 200 OK",
     {"icy-name: Shout Radio", "icy-url:http://shout.example", "icy-notice1:first", "icy-notice3:never read"},
     "StreamTitle='Unclosed;",
     "Name= Shout Radio\nGenre=\nUrl=http://shout.example\nBitrate=\nNotices=first \nTitle=\nTitleUrl=\n"
     "DisplayTitle= Shout Radio http://shout.example - \n"},
    // Without the exact letter case the whole line is searched, so the
    // title's apostrophes come first.
    {"StreamUrlInOtherCase", "ICY 200 OK", {"icy-name:R"}, "StreamTitle='T';streamurl='http://u.example/';",
     "Name=R\nGenre=\nUrl=\nBitrate=\nNotices=\nTitle=T\nTitleUrl=T\nDisplayTitle=R  - T\n"},
    {"NoName", "HTTP/1.1 200 OK", {"icy-genre:Jazz"}, "StreamTitle='Song';",
     "Name=\nGenre=Jazz\nUrl=\nBitrate=\nNotices=\nTitle=Song\nTitleUrl=\nDisplayTitle=Unknown Host\n"},
    // Escape sequences in the header reach the terminal as pictures only.
    {"ControlCharacters", "ICY 200 OK", {"icy-name:A\x1b[2J\x07Z", "icy-genre:\x1b]0;title\x07"}, "StreamTitle='T';",
     "Name=A\u241b[2J\u2407Z\nGenre=\u241b]0;title\u2407\nUrl=\nBitrate=\nNotices=\nTitle=T\nTitleUrl=\n"
     "DisplayTitle=A\u241b[2J\u2407Z  - T\n"},
};

// The lambda ends each test's name with the case's Name, as in
// Servers/CliTags.PrintsTheTagsAndTheDisplayTitle/Icecast.
INSTANTIATE_TEST_SUITE_P(Servers, CliTags, ::testing::ValuesIn(kTagsCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_P(CliTags, PrintsTheTagsAndTheDisplayTitle) {
    const TTagsCase& test = GetParam();
    TStreamServer server(Radio(test.StatusLine, test.HeaderLines, test.Metadata));
    const TRun run = Cli({"tags", server.Address(), "--seconds", "1"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, test.Expected);
    // A client asks for titles inside the stream with this header; servers of this kind send none
    // without it.
    EXPECT_THAT(server.LastRequest(), HasSubstr("Icy-MetaData: 1\r\n"));
}

TEST(CliStreams, TagsInJson) {
    // The title's byte 0xE9 is an e with acute accent in Latin-1 and has to arrive as that
    // character in UTF-8. The quotes in the name have to arrive behind backslashes.
    TStreamServer server(Radio("ICY 200 OK", {"icy-name:Radio \"Q\"", "icy-url:http://q.example"},
                               "StreamTitle='Caf\xE9';"));
    const TRun run = Cli({"tags", server.Address(), "--json"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "{\n \"Name\": \"Radio \\\"Q\\\"\",\n \"Genre\": \"\",\n \"Url\": \"http://q.example\",\n"
                       " \"Bitrate\": \"\",\n \"Notices\": \"\",\n \"Title\": \"Caf\u00e9\",\n \"TitleUrl\": \"\",\n"
                       " \"DisplayTitle\": \"Radio \\\"Q\\\" http://q.example - Caf\u00e9\"\n}\n");
}

TEST(CliStreams, TagsInJsonEscapeControlCharacters) {
    TStreamServer server(Radio("ICY 200 OK", {"icy-name:A\x1b[2J\x07Z"}, "StreamTitle='T';"));
    const TRun run = Cli({"tags", server.Address(), "--json"});
    ASSERT_EQ(run.status, 0) << run.err;
    // JSON has its own escapes for control characters, so the pictures of the plain output do not
    // appear here.
    EXPECT_THAT(run.out, HasSubstr(" \"Name\": \"A\\u001b[2J\\u0007Z\",\n"));
}

TEST(CliStreams, AddressThatDoesNotOpenFails) {
    // The second address has its first four characters replaced by HTTP in capitals and must fail
    // in just the same way.
    for (const std::string& address : {RefusingAddress(), "HTTP" + RefusingAddress().substr(4)}) {
        const TRun tags = Cli({"tags", address});
        EXPECT_EQ(tags.status, 1) << address;
        EXPECT_THAT(tags.err, HasSubstr("the stream does not open"));
        EXPECT_EQ(tags.out, "");
    }
    // Wrong arguments give status 2, not the 1 of a stream that fails. Zero seconds is refused
    // with 2 even though the address would not open either.
    EXPECT_EQ(Cli({"tags", RefusingAddress(), "--seconds", "0"}).status, 2);
    EXPECT_EQ(Cli({"tags"}).status, 2);
}
