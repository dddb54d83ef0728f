// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "audio/IcyProtocol.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <random>

using ::testing::ElementsAre;

namespace {

// Checks how ICY header lines are kept and how the demuxer parts metadata blocks from audio.
// FeedText cuts a stream into pieces and hands them to Feed in order, while TCollector joins the
// audio and lists the texts that come back. A demuxer keeps its place in the stream between calls,
// so each stream gets a new demuxer and a new collector.
struct TCollector : TIcyDemuxer::TSink {
    void Audio(const std::uint8_t* data, std::size_t size) override { Bytes.append(reinterpret_cast<const char*>(data), size); }
    void Metadata(std::string text) override { Texts.push_back(std::move(text)); }
    std::string Bytes;
    std::vector<std::string> Texts;
};

// Stops at the first Feed that fails. A piece of 0 would never advance.
bool FeedText(TIcyDemuxer& demuxer, const std::string& text, TCollector& sink, std::size_t piece) {
    for (std::size_t at = 0; at < text.size(); at += piece) {
        const std::string part = text.substr(at, piece);
        if (!demuxer.Feed(reinterpret_cast<const std::uint8_t*>(part.data()), part.size(), sink)) return false;
    }
    return true;
}

// The first byte counts units of 16: a text of 34 characters is padded to 48 and gets the byte 3,
// one of 16 gets 1 and no padding.
std::string Block(const std::string& text) {
    std::string padded = text;
    padded.resize((text.size() + 15) / 16 * 16, '\0');
    return char(padded.size() / 16) + padded;
}

}  // namespace

TEST(IcyHeader, KeepsIcyLinesAsReceivedAndReadsTheInterval) {
    TIcyHeaderTags tags;
    for (const char* line : {"ICY 200 OK\r\n", "icy-name:My Radio \r\n", "Content-Type: audio/mpeg\r\n",
                             "Icy-Genre: Rock\n", "icy-metaint: 8192\r\n", "icy-br:128\r\n", "\r\n"})
        EXPECT_TRUE(tags.AddLine(line)) << line;
    EXPECT_EQ(tags.MetaInterval(), 8192u);
    using namespace std::string_literals;
    // The s suffix keeps the NULs that end each kept line; a plain literal would stop at the
    // first.
    EXPECT_EQ(tags.Block(), "icy-name:My Radio \0Icy-Genre: Rock\0icy-metaint: 8192\0icy-br:128\0"s);
    tags.Clear();
    EXPECT_EQ(tags.Block(), "");
    EXPECT_EQ(tags.MetaInterval(), 0u);
}

TEST(IcyHeader, RefusesABrokenIntervalAndCapsTheLinesKept) {
    for (const char* line : {"icy-metaint: abc", "icy-metaint:0", "icy-metaint: 12x", "icy-metaint: 99999999999999",
                             "icy-metaint:", "icy-metaint: -5"}) {
        TIcyHeaderTags tags;
        EXPECT_FALSE(tags.AddLine(line)) << line;
    }
    // A longer name that merely begins with icy-metaint is a different header, not a broken
    // interval.
    EXPECT_EQ(MetaIntervalOf("icy-metaintx: 5"), std::nullopt);
    TIcyHeaderTags tags;
    const std::string longLine = "icy-notice1:" + std::string(1000, 'n');
    // Lines beyond the limit are no error: each call succeeds while the block stays within it.
    for (int i = 0; i < 100; ++i) EXPECT_TRUE(tags.AddLine(longLine));
    EXPECT_LE(tags.Block().size(), kMaxIcyHeaderBytes);
}

TEST(IcyDemuxer, CutsMetadataOutOfTheAudioInAnyPieces) {
    // With an interval of 4, a length byte follows every fourth audio byte. The lone zero means no
    // metadata and yields no text.
    const std::string stream = "abcd" + Block("StreamTitle='A - B';StreamUrl='u';") + "efgh" + std::string(1, '\0') +
                               "ijkl" + Block("StreamTitle='C';") + "mn";
    for (std::size_t piece : {std::size_t(1), std::size_t(3), stream.size()}) {
        TIcyDemuxer demuxer(4);
        TCollector sink;
        EXPECT_TRUE(FeedText(demuxer, stream, sink, piece));
        EXPECT_EQ(sink.Bytes, "abcdefghijklmn");
        EXPECT_THAT(sink.Texts, ElementsAre("StreamTitle='A - B';StreamUrl='u';", "StreamTitle='C';"));
    }
    // An interval of 0 turns metadata off, so the same bytes pass through whole.
    TIcyDemuxer plain(0);
    TCollector sink;
    EXPECT_TRUE(FeedText(plain, stream, sink, 5));
    EXPECT_EQ(sink.Bytes, stream);
}

TEST(IcyDemuxer, FindsBrokenBlocks) {
    // In the first case the length byte 3 claims 48 bytes, but text and padding fill 32, so 16
    // audio letters land behind the zeros.
    struct TCase { const char* name; std::string stream; };
    const TCase cases[] = {
        {"length past the padding", "abcd" + std::string(1, '\x03') + "StreamTitle='xy';" + std::string(15, '\0') +
                                        "efghijklmnopqrst"},
        {"length past the text", "abcd" + std::string(1, '\x02') + "StreamTitle='x';" + "\xFF\xFB\x90\x04" +
                                     std::string(12, '\x01')},
        {"control characters", "abcd" + Block(std::string("StreamTitle='\x01\x02';"))},
        {"no key and value", "abcd" + Block("just some text here")},
    };
    for (const auto& test : cases) {
        TIcyDemuxer demuxer(4);
        TCollector sink;
        EXPECT_FALSE(FeedText(demuxer, test.stream + "more audio", sink, 7)) << test.name;
        EXPECT_TRUE(sink.Texts.empty()) << test.name;
        // A broken block is final: later input is refused as well.
        const std::uint8_t more[] = {1, 2, 3};
        EXPECT_FALSE(demuxer.Feed(more, sizeof more, sink)) << test.name;
    }
}

TEST(IcyDemuxer, RandomBytesNeverYieldMoreThanWasFed) {
    std::mt19937 random(7);
    for (int round = 0; round < 50; ++round) {
        std::string bytes(20000, '\0');
        for (char& c : bytes) c = char(random());
        // Adding 1 keeps the interval off 0, which would skip the metadata path.
        TIcyDemuxer demuxer(1 + random() % 64);
        TCollector sink;
        FeedText(demuxer, bytes, sink, 1 + random() % 300);
        std::size_t total = sink.Bytes.size();
        for (const auto& text : sink.Texts) total += text.size();
        EXPECT_LE(total, bytes.size());
    }
}
