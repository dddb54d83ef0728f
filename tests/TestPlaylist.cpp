// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TestHelpers.h"
#include "audio/PlayListClass.h"

#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::IsEmpty;
using ::testing::StartsWith;

namespace {

// Gives each test a folder and a list of its own. Within one test the loads share the list, so
// what a load finds there depends on the calls before it and on its clear flag.
class Playlist : public ::testing::Test {
protected:
    // Writes in binary mode so that CR LF pairs and UTF-16 bytes reach the disk unchanged on
    // Windows too. The temporary stream is closed at the end of its statement, so the file is
    // complete before the path is returned. A file of the same name is overwritten.
    std::string Write(const std::string& name, const std::string& text) {
        std::ofstream(FFolder / name, std::ios::binary) << text;
        return FFolder / name;
    }
    TTestFolder FFolder;
    TPlaylist FList;
};

TEST_F(Playlist, EntriesResolveAgainstThePlaylistFolder) {
    // ResolvePath works from the folder of the playlist loaded last, so even an empty one has to
    // be loaded first.
    FList.LoadM3u(Write("empty.m3u", ""), true);
    const std::string base = FFolder.Path() + "/";
    const std::pair<const char*, std::string> cases[] = {
        {"song.mp3", base + "song.mp3"},
        {"sub\\song.mp3", base + "sub/song.mp3"},
        {"sub/song.mp3", base + "sub/song.mp3"},
        {"  spaced.ogg \t", base + "spaced.ogg"},
        {"/music/x.ogg", "/music/x.ogg"},
        {"C:\\x.ogg", "C:\\x.ogg"},
        {"http://radio.example/a.mp3", "http://radio.example/a.mp3"},
        {"FTP://files.example/b.ogg", "FTP://files.example/b.ogg"},
        {"https://radio.example/c.ogg", "https://radio.example/c.ogg"},
        {"\\\\server\\x.ogg", base + "//server/x.ogg"},
    };
    // Addresses and absolute paths come back as given, including a drive path on Linux. An entry
    // that starts with two backslashes is taken as relative: its slashes are turned and the
    // playlist's folder goes in front.
    for (const auto& [entry, resolved] : cases) EXPECT_EQ(FList.ResolvePath(entry), resolved) << entry;
}

TEST_F(Playlist, AnEntryFromTheDriveRootStartsAtTheRootOfThePlaylistsFileSystem) {
    FList.LoadM3u(Write("empty.m3u", ""), true);
    const std::string resolved = FList.ResolvePath("\\Audio\\x.ogg");
    EXPECT_THAT(resolved, EndsWith("/Audio/x.ogg"));
    // Cutting "Audio/x.ogg" off the end leaves the root with its slash, "/" for "/Audio/x.ogg" or
    // "/mnt/disk/" for a mounted disk. The playlist's own folder must lie below that root.
    EXPECT_THAT(FFolder.Path() + "/", StartsWith(resolved.substr(0, resolved.size() - std::string("Audio/x.ogg").size())));
}

#ifdef _WIN32
// On Windows the root is the playlist's drive ("C:/").
TEST_F(Playlist, AnEntryFromTheDriveRootStartsAtThePlaylistsDrive) {
    FList.LoadM3u(Write("empty.m3u", ""), true);
    // The first three characters, such as "C:/". The assertion below stops the test if the
    // folder's path has another form.
    const std::string drive = FFolder.Path().substr(0, 3);
    ASSERT_EQ(drive.substr(1), ":/");
    EXPECT_EQ(FList.ResolvePath("\\Audio\\x.ogg"), drive + "Audio/x.ogg");
}
#endif

// The title starts after the last slash, backslash or colon and ends before the last dot, so
// "sub\a.b.mp3" gives "a.b". A name without a dot is taken whole.
TEST(PlaylistTitles, TheDefaultTitleIsTheBareName) {
    const std::pair<const char*, const char*> cases[] = {
        {"song.mp3", "song"},  {"sub\\a.b.mp3", "a.b"}, {"/music/x.ogg", "x"},
        {"C:track.it", "track"}, {"noext", "noext"},   {"http://r.example/live", "live"},
    };
    for (const auto& [entry, title] : cases) EXPECT_EQ(TitleOfFile(entry), title) << entry;
}

TEST_F(Playlist, PlsEntriesWithTitlesAndLengths) {
    // The count is 4, but there is no File4, and File5 lies beyond the count. Three entries
    // remain.
    const std::string pls = Write("list.pls",
                                  "[Playlist]\r\nnumberofentries=4\r\nFile1=song.mp3\r\nTitle1=Song One\r\n"
                                  "Length1=123\r\nFile2=sub\\x.ogg\r\nFile3=http://r.example/live\r\nFile5=late.mp3\r\n");
    EXPECT_TRUE(FList.LoadPls(pls, true));
    const std::string base = FFolder.Path() + "/";
    EXPECT_THAT(FList.GetFiles(), ElementsAre(base + "song.mp3", base + "sub/x.ogg", "http://r.example/live"));
    // An entry without a title gets the bare name of its file, and one without a length gets "0".
    EXPECT_THAT(FList.GetTitles(), ElementsAre("Song One", "x", "live"));
    EXPECT_THAT(FList.GetLengths(), ElementsAre("123", "0", "0"));
    EXPECT_EQ(FList.Count(), 3);
}

TEST_F(Playlist, PlsWithoutAUsableCountGivesNoEntries) {
    const char* const counts[] = {"", "NumberOfEntries=\n", "NumberOfEntries=two\n", "NumberOfEntries=-3\n"};
    for (const char* count : counts) {
        // A missing or unusable count is not an error: the load succeeds and gives no entries,
        // although File1 is there.
        EXPECT_TRUE(FList.LoadPls(Write("list.pls", std::string("[playlist]\n") + count + "File1=a.mp3\n"), true));
        EXPECT_EQ(FList.Count(), 0) << count;
    }
    // A missing PLS file also counts as a successful load of nothing, whereas LoadM3u reports a
    // missing file with false.
    EXPECT_TRUE(FList.LoadPls(FFolder / "missing.pls", true));
    EXPECT_EQ(FList.Count(), 0);
}

TEST_F(Playlist, M3uTakesFilesTitlesAndALengthPerLine) {
    // The last line has no line end and must still be taken as an entry.
    const std::string m3u = Write("list.m3u", "#EXTM3U\r\n#EXTINF:123, Artist - Song\r\nmusic\\song.mp3");
    EXPECT_TRUE(FList.LoadM3u(m3u, true));
    EXPECT_THAT(FList.GetFiles(), ElementsAre(FFolder.Path() + "/music/song.mp3"));
    // The title is what follows the comma, with its leading blank.
    EXPECT_THAT(FList.GetTitles(), ElementsAre(" Artist - Song"));
    // One length per line of the file and each of them "0": the 123 is not taken over. Three lines
    // give three lengths for a single file, so lengths and files do not share an index here.
    EXPECT_THAT(FList.GetLengths(), ElementsAre("0", "0", "0"));

    EXPECT_TRUE(FList.LoadM3u(Write("blank.m3u", "a.mp3\n\n   \n#EXTINF:no comma\nb.mp3\n"), true));
    EXPECT_THAT(FList.GetFiles(), ElementsAre(FFolder.Path() + "/a.mp3", FFolder.Path() + "/b.mp3"));
    // Without a comma the whole line becomes the title. The two files add no titles of their own,
    // so titles and files do not share an index either.
    EXPECT_THAT(FList.GetTitles(), ElementsAre("#EXTINF:no comma"));
    // The five lines counted include the empty one and the one of blanks.
    EXPECT_EQ(FList.GetLengths().size(), 5u);
}

// What editors on Windows write: a UTF-8 byte-order mark, or UTF-16 in
// either byte order with its mark.
std::string Encoded(const std::string& ascii, const std::string& encoding) {
    if (encoding == "utf-8") return "\xEF\xBB\xBF" + ascii;
    // Any name other than the two tested for gives little-endian bytes.
    const bool big = encoding == "utf-16be";
    std::string bytes = big ? "\xFE\xFF" : "\xFF\xFE";
    // Each ASCII character becomes two bytes, so 'A' is 00 41 in big-endian and 41 00 in
    // little-endian order. This holds for ASCII only.
    for (const char c : ascii) bytes += big ? std::string{'\0', c} : std::string{c, '\0'};
    return bytes;
}

TEST_F(Playlist, ByteOrderMarksAndUtf16AreDecoded) {
    const std::string pls = "[playlist]\r\nNumberOfEntries=1\r\nFile1=song.mp3\r\nTitle1=Song\r\n";
    const std::string m3u = "#EXTM3U\r\n#EXTINF:10,Song\r\nsong.mp3\r\n";
    for (const char* encoding : {"utf-8", "utf-16le", "utf-16be"}) {
        SCOPED_TRACE(encoding);
        EXPECT_TRUE(FList.LoadPls(Write("list.pls", Encoded(pls, encoding)), true));
        EXPECT_THAT(FList.GetFiles(), ElementsAre(FFolder.Path() + "/song.mp3"));
        EXPECT_THAT(FList.GetTitles(), ElementsAre("Song"));
        EXPECT_TRUE(FList.LoadM3u(Write("list.m3u", Encoded(m3u, encoding)), true));
        EXPECT_THAT(FList.GetFiles(), ElementsAre(FFolder.Path() + "/song.mp3"));
        EXPECT_THAT(FList.GetTitles(), ElementsAre("Song"));
    }
    // A name beyond ASCII comes out as UTF-8, whatever the file's encoding.
    EXPECT_TRUE(FList.LoadM3u(Write("list.m3u", "\xFF\xFE" + std::string("M\0\xFC\0.\0o\0g\0g\0", 12)), true));
    // The file's bytes FC 00 are the character U+00FC, which is C3 BC in UTF-8.
    EXPECT_THAT(FList.GetFiles(), ElementsAre(FFolder.Path() + "/M\xC3\xBC.ogg"));
}

TEST_F(Playlist, TheClearFlagDecidesWhetherALoadAppends) {
    const std::string pls = Write("list.pls", "[playlist]\nNumberOfEntries=1\nFile1=a.mp3\n");
    const std::string m3u = Write("list.m3u", "b.mp3\n");
    FList.Add("first.mp3", "first");
    FList.LoadPls(pls, false);
    FList.LoadM3u(m3u, false);
    // One entry added by hand and one from each load, since neither load cleared the list.
    EXPECT_EQ(FList.Count(), 3);
    EXPECT_EQ(FList.GetFile(0), "first.mp3");
    // The load fails, yet the clear flag has already done its work: the old entries are gone.
    EXPECT_FALSE(FList.LoadM3u(FFolder / "missing.m3u", true));
    EXPECT_EQ(FList.Count(), 0);
    FList.LoadM3u(m3u, false);
    FList.LoadPls(pls, true);
    EXPECT_THAT(FList.GetFiles(), ElementsAre(FFolder.Path() + "/a.mp3"));
}

TEST_F(Playlist, HostilePlaylistsAreBounded) {
    std::string many;
    // The <= writes one entry more than the limit.
    for (int i = 0; i <= TPlaylist::kMaxPlaylistEntries; ++i) many += "s" + std::to_string(i) + ".mp3\n";
    EXPECT_FALSE(FList.LoadM3u(Write("many.m3u", many), true));
    // Entries up to the limit are kept although the load reports false.
    EXPECT_EQ(FList.Count(), TPlaylist::kMaxPlaylistEntries);

    // One byte more than a playlist file may have.
    const std::string huge(TPlaylist::kMaxPlaylistBytes + 1, '#');
    EXPECT_FALSE(FList.LoadM3u(Write("huge.m3u", huge), true));
    // The valid entry in front does not help: a file over the limit is refused as a whole, and the
    // list stays empty.
    EXPECT_FALSE(FList.LoadPls(Write("huge.pls", "[playlist]\nNumberOfEntries=1\nFile1=a.mp3\n" + huge), true));
    EXPECT_EQ(FList.Count(), 0);

    // The stated count is only an upper bound. A load that reserved room or looked up keys for two
    // billion entries would not finish in reasonable time.
    EXPECT_TRUE(FList.LoadPls(Write("count.pls", "[playlist]\nNumberOfEntries=2000000000\nFile1=a.mp3\n"), true));
    EXPECT_EQ(FList.Count(), 1);
    // A folder in the file's place is an error, unlike a missing PLS file.
    EXPECT_FALSE(FList.LoadPls(FFolder.Path(), true));
}

}  // namespace
