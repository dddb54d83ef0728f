// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The viewers' rules without their windows: which entry a row previews, the
// text as read, shown piece by piece and saved, the information rows, and
// the INI tokens that the preview colours.
#include "TestHelpers.h"
#include "browser/mTree.h"
#include "controls/IniTokens.h"
#include "fixtures/UmodWriter.h"
#include "platform/Exception.h"
#include "umod/ut_umods.h"
#include "viewers/mInfoRows.h"
#include "viewers/mPreviewText.h"

#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

TEST(PreviewEntry, TheRowNamesItsEntryTrimmedAndTheLastOfEqualNamesWins) {
    EXPECT_EQ(PreviewArchivePath(" ReadMe.txt\t", " \x01"), "ReadMe.txt");
    EXPECT_EQ(PreviewArchivePath("A.ini ", " System "), "System\\A.ini");
    const std::vector<std::string_view> names = {"System\\A.ini", "README.TXT", "system\\a.INI", "ReadMe.txt", "Other"};
    EXPECT_EQ(FindPreviewEntry(names, "System\\A.ini"), 2);
    EXPECT_EQ(FindPreviewEntry(names, "readme.txt"), 3);
    EXPECT_EQ(FindPreviewEntry(names, "Missing.txt"), -1);
    // Only the ASCII letters fold: "É" and "é" differ.
    EXPECT_EQ(FindPreviewEntry({"\xC3\x89.txt"}, "\xC3\xA9.txt"), -1);
}

class PreviewText : public ::testing::Test {
protected:
    TUMOD& Open(const TUmodWriter& writer) {
        writer.Save(FFolder / "a.umod");
        FArchive.Open(FFolder / "a.umod");
        return FArchive;
    }
    static std::vector<std::string> Lines(const TPreviewText& text) {
        std::vector<std::string> lines;
        for (size_t line = 0; line < text.LineCount(); ++line) lines.push_back(text.Line(line));
        return lines;
    }
    TTestFolder FFolder;
    TUMOD FArchive;
};

TEST_F(PreviewText, ReadsTheEntryByItsStoredNameUpToItsFirstNul) {
    TUmodWriter writer;
    writer.Add("\\Top.txt", "top\r\n");
    writer.Add("Docs\\NUL.txt", std::string("before\r\nNUL", 11) + '\0' + "after");
    writer.Add("Docs\\Broken.txt", "never read");
    writer.Entry(2).Offset = 1 << 30;
    const TUMOD& archive = Open(writer);
    const std::vector<std::string_view> names = EntryNames(archive);
    EXPECT_EQ(TPreviewText::Read(archive, FindPreviewEntry(names, "Top.txt")).Bytes(), "top\r\n");
    EXPECT_EQ(TPreviewText::Read(archive, FindPreviewEntry(names, "docs\\nul.txt")).Bytes(), "before\r\nNUL");
    EXPECT_EQ(TPreviewText::Read(archive, 2).Bytes(), "");  // an entry that cannot be read shows nothing
}

TEST_F(PreviewText, ShowsAllButTheLastLineEnd) {
    const std::pair<std::string, size_t> cases[] = {
        {"", 0}, {"a", 1}, {"a\r\n", 1}, {"a\n", 1}, {"a\r", 1}, {"a\r\n\r\n", 3}, {"a\n\r", 2},
    };
    for (const auto& [bytes, shown] : cases) EXPECT_EQ(TPreviewText(bytes).ShownLength(), shown) << bytes;
}

TEST_F(PreviewText, LinesEndAtCrLfOrCrLfAndShowAsUtf8) {
    EXPECT_THAT(Lines(TPreviewText("ab\r\ncd\ref\ngh")), ElementsAre("ab", "cd", "ef", "gh"));
    EXPECT_THAT(Lines(TPreviewText("a\r\n\r\n")), ElementsAre("a", ""));
    EXPECT_THAT(Lines(TPreviewText("a\n\r")), ElementsAre("a", ""));
    EXPECT_THAT(Lines(TPreviewText("")), ElementsAre(""));
    EXPECT_EQ(TPreviewText("ab\r\nlongest\r\nc").LongestLine(), 7u);

    const TPreviewText utf8("\xC3\xA9\xE2\x82\xAC\xC3\xA9");  // é€é
    EXPECT_TRUE(utf8.IsUtf8());
    EXPECT_THAT(Lines(utf8), ElementsAre(utf8.Bytes()));
    // One byte that is not UTF-8 makes the whole text Windows-1252, also
    // lines that would pass as UTF-8 on their own.
    const TPreviewText ansi("\xC3\xA9\r\n\x80");
    EXPECT_FALSE(ansi.IsUtf8());
    EXPECT_THAT(Lines(ansi), ElementsAre("\xC3\x83\xC2\xA9", "\xE2\x82\xAC"));

    // Parts of a line count characters.
    EXPECT_EQ(utf8.LinePart(0, 1, 1), "\xE2\x82\xAC");
    EXPECT_EQ(utf8.LinePart(0, 2, 5), "\xC3\xA9");
    EXPECT_EQ(utf8.LinePart(0, 3, 1), "");
    EXPECT_EQ(ansi.LinePart(1, 0, 3), "\xE2\x82\xAC");
}

// Read a piece at a time, however small, a text gives the lines and the
// encoding it gives read whole: a CR LF or a character cut between two
// pieces stays whole, and a byte that is not UTF-8 late in the text still
// makes all of it Windows-1252.
TEST_F(PreviewText, ReadInPiecesOfAnySizeGivesTheLinesOfTheWholeText) {
    const std::string texts[] = {"ab\r\ncd\r\nef", "a\r\n\r\n", "a\r", "\xC3\xA9\xE2\x82\xAC\r\n\xF0\x9F\x98\x80",
                                 "\xC3\xA9\r\n\xC3\xA9 \x80", std::string("one\r\ntwo\0three", 13)};
    for (const std::string& bytes : texts) {
        Open(TUmodWriter().Add("T.txt", bytes));
        const TPreviewText whole = TPreviewText::Read(FArchive, 0);
        for (size_t piece : {1, 2, 3, 1000}) {
            TPreviewText text = TPreviewText::Start(FArchive, 0);
            while (text.ReadMore(piece)) {}
            EXPECT_EQ(text.Bytes(), whole.Bytes());
            EXPECT_EQ(Lines(text), Lines(whole)) << bytes << " in pieces of " << piece;
            EXPECT_EQ(text.IsUtf8(), whole.IsUtf8()) << bytes << " in pieces of " << piece;
        }
    }
}

TEST_F(PreviewText, SavesTheBytesReadWithEveryLineEndedByCrLf) {
    fs::create_directory(FFolder / "out");
    TPreviewText("one\ntwo\rthree\r\n\x80\xFF").Save(FFolder / "out", "ReadMe.txt");
    EXPECT_EQ(ReadBytes(FFolder / "out/ReadMe.txt"), "one\r\ntwo\r\nthree\r\n\x80\xFF\r\n");
    TPreviewText("").Save(FFolder / "out", "Empty.txt");
    EXPECT_EQ(ReadBytes(FFolder / "out/Empty.txt"), "");
    // A file of that name in another letter case is the one replaced.
    TPreviewText("new").Save(FFolder / "out", "README.TXT");
    EXPECT_EQ(TreeListing(FFolder / "out"), "Empty.txt\nReadMe.txt\n");
    EXPECT_EQ(ReadBytes(FFolder / "out/ReadMe.txt"), "new\r\n");
}

TEST_F(PreviewText, ARefusedSaveLeavesTheFolderAsItWas) {
    fs::create_directory(FFolder / "out");
    WriteBytes(FFolder / "out/Keep.txt", "old");
    // The name comes from an archive and may not lead out of the folder.
    for (const char* name : {"..", "..\\Keep.txt", "/etc/x"})
        EXPECT_THAT([&] { TPreviewText("x").Save(FFolder / "out", name); },
                    ::testing::ThrowsMessage<Exception>(HasSubstr("outside the destination folder")))
            << name;
    EXPECT_THROW(TPreviewText("x").Save(FFolder / "missing", "A.txt"), Exception);
    // A folder in the place of the file: the write fails and the folder stays.
    fs::create_directory(FFolder / "out/Dir.txt");
    EXPECT_THROW(TPreviewText("x").Save(FFolder / "out", "Dir.txt"), Exception);
    EXPECT_EQ(TreeListing(FFolder / "out"), "Dir.txt/\nKeep.txt\n");
    EXPECT_EQ(ReadBytes(FFolder / "out/Keep.txt"), "old");
}

TEST(InfoRows, HoldTheEightValuesInTheirOrder) {
    const std::vector<std::string> manifest = {"Pack", "www.p", "Dev", "www.d", "Help\\Logo.bmp", "1.5"};
    EXPECT_THAT(InfoRows(manifest, "Pack.umod", 1048576, 7),
                ElementsAre(TInfoRow{35, "Pack"}, TInfoRow{36, "www.p"}, TInfoRow{37, "Dev"},
                            TInfoRow{38, "www.d"}, TInfoRow{39, "1.5"}, TInfoRow{40, "Pack.umod"},
                            TInfoRow{41, "1024 KByte"}, TInfoRow{42, "7"}));
    EXPECT_EQ(InfoRows(std::vector<std::string>(6), "x.umod", 1023, 0)[6].Value, "0 KByte");
    EXPECT_EQ(KByteText(5LL << 30), "5242880 KByte");
}

struct TTokenCase {
    std::u16string Line;
    std::vector<TIniToken> Tokens;
};

TEST(IniTokens, SplitALineIntoItsKinds) {
    const TTokenCase cases[] = {
        {u"", {}},
        {u"[Setup]", {{0, 7, itSection}}},
        {u"  [Setup] x", {{0, 2, itSpace}, {2, 7, itSection}, {9, 1, itSpace}, {10, 1, itText}}},
        {u"[open", {{0, 5, itSection}}},
        {u"; a=1", {{0, 5, itComment}}},
        {u" // note", {{0, 1, itSpace}, {1, 7, itComment}}},
        {u"Speed=1.5", {{0, 5, itKey}, {5, 1, itSymbol}, {6, 3, itNumber}}},
        {u"Name=\"a b\" 12 x1 -3 1.",
         {{0, 4, itKey}, {4, 1, itSymbol}, {5, 5, itString}, {10, 1, itSpace}, {11, 2, itNumber},
          {13, 1, itSpace}, {14, 2, itText}, {16, 1, itSpace}, {17, 2, itNumber}, {19, 1, itSpace},
          {20, 2, itText}}},
        {u"Key Name =a=b", {{0, 9, itKey}, {9, 1, itSymbol}, {10, 3, itText}}},
        {u"=x", {{0, 1, itSymbol}, {1, 1, itText}}},
        {u"no equals here", {{0, 14, itKey}}},
        {u"K='q", {{0, 1, itKey}, {1, 1, itSymbol}, {2, 2, itString}}},
        {u"Cl\u00E9=\u00FCber", {{0, 3, itKey}, {3, 1, itSymbol}, {4, 4, itText}}},
    };
    for (const TTokenCase& test : cases) {
        SCOPED_TRACE(std::string(test.Line.begin(), test.Line.end()));
        EXPECT_EQ(IniTokens(test.Line), test.Tokens);
    }
}

}  // namespace
