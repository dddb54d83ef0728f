// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TestHelpers.h"
#include "fixtures/UmodWriter.h"
#include "platform/Exception.h"
#include "platform/TempFolder.h"
#include "umod/ut_umods.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

const char* const kInt = "System\\Manifest.int";
const char* const kIni = "System\\Manifest.ini";

// Each test describes an archive in a TUmodWriter, and Open saves it to a real file and reads it
// back through FArchive, so the assertions see what the reader makes of the bytes on disk.
class Reader : public ::testing::Test {
protected:
    // The returned reference is to the one shared FArchive. Opening a second archive in the same
    // test therefore also changes what an earlier reference sees.
    TUMOD& Open(const TUmodWriter& writer) {
        const std::string path = FFolder / ("archive" + std::to_string(FCount++) + ".umod");
        writer.Save(path);
        FArchive.Open(path);
        return FArchive;
    }
    TTestFolder FFolder;
    TUMOD FArchive;
    // Gives each saved archive its own name, archive0.umod, then archive1.umod, so a later Open in
    // a test doesn't overwrite an earlier file.
    int FCount = 0;
};

TEST_F(Reader, ReadsTheSixManifestValuesInOrder) {
    TUmodWriter writer;
    writer.Add(kIni, ManifestText({"[Setup]", "Product=Mod", "Version=1.5", "[Other]", "Version=9"}));
    writer.Add(kInt, ManifestText({"[Setup]", "LocalProduct=My Mod", "ProductURL=http://mod.example",
                                   "Developer=Someone", "DeveloperURL=mailto:a@b.example",
                                   "Logo=Help\\Logo.bmp", "Version=2.0"}));
    // The version is 1.5 from Manifest.ini. The 2.0 in Manifest.int isn't used, and the later
    // Version=9 loses to the first match.
    EXPECT_THAT(Open(writer).GetManifestInfo(),
                ElementsAre("My Mod", "http://mod.example", "Someone", "mailto:a@b.example", "Help\\Logo.bmp", "1.5"));
}

TEST_F(Reader, LooksUpKeysAsTheFormatSays) {
    TUmodWriter writer;
    // A space before the key or before the equals sign makes it a different key, so the first two
    // lines don't count. The NUL is added as a separate character because a std::string built from
    // a plain literal would end there.
    writer.Add(kInt, std::string(" LocalProduct=spaced key\n"
                                 "Developer =spaced equals\n"
                                 "localproduct=Small Letters  \r"
                                 "LocalProduct=second line loses\r\n"
                                 "Developer=a=b\n"
                                 "Logo=Before NUL") +
                         '\0' + "Logo=after NUL\n");
    const std::vector<std::string> info = Open(writer).GetManifestInfo();
    EXPECT_EQ(info[mfLocalProduct], "Small Letters  ");
    // Only the first equals sign separates key from value.
    EXPECT_EQ(info[mfDeveloper], "a=b");
    EXPECT_EQ(info[mfLogo], "Before NUL");
    // There is no Manifest.ini here, so the version is empty but still has its place in the list.
    EXPECT_EQ(info[mfVersion], "");
}

TEST_F(Reader, AnArchiveWithoutManifestGivesSixEmptyValues) {
    EXPECT_EQ(Open(TUmodWriter().Add("Maps\\A.unr", "x")).GetManifestInfo(), std::vector<std::string>(6));
}

TEST_F(Reader, AManifestEntryPastTheEndMakesOpenFail) {
    TUmodWriter writer;
    writer.Add(kInt, "LocalProduct=x\r\n");
    // Entry changes the directory record before Open saves it, so the file claims 1000 bytes for
    // an entry that holds 16.
    writer.Entry(0).Size = 1000;
    try {
        Open(writer);
        FAIL();
    } catch (const Exception& error) {
        // The extraction error is quoted inside the directory error, so only the two ends of the
        // message are compared.
        EXPECT_THAT(error.what(), ::testing::StartsWith("Error \"Exception \""));
        EXPECT_THAT(error.what(), ::testing::EndsWith("\" extracting file.\" reading UMOD directory."));
    }
}

struct LinesCase {
    std::string text;
    std::vector<std::string> lines;
};

TEST_F(Reader, SplitsTextAtCrLfAndCrLfAndStopsAtNul) {
    // A final line break adds no empty line, but two breaks in a row do: "a\r\r\nb" is a CR, then
    // a CRLF, giving "a", "" and "b". The last text needs its length of 5 to keep the NUL.
    const LinesCase cases[] = {
        {"", {}},
        {"one", {"one"}},
        {"one\r\n", {"one"}},
        {"\n", {""}},
        {"a\n\nb", {"a", "", "b"}},
        {"a\rb\nc\r\nd", {"a", "b", "c", "d"}},
        {"a\r\r\nb", {"a", "", "b"}},
        {"a\n\r", {"a", ""}},
        {std::string("a\0b\nc", 5), {"a"}},
    };
    TUmodWriter writer;
    for (size_t i = 0; i < std::size(cases); ++i) writer.Add("T" + std::to_string(i), cases[i].text);
    TUMOD& archive = Open(writer);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(archive.GetTextLines("T" + std::to_string(i)), cases[i].lines) << "case " << i;
}

TEST_F(Reader, GetTextLinesSwallowsFailures) {
    TUmodWriter writer;
    writer.Add("Help\\Broken.txt", "text");
    // The offset is far past the end of the file, yet Open succeeds: this entry is no manifest,
    // and the damage shows only when its text is asked for.
    writer.Entry(0).Offset = 1 << 30;
    TUMOD& archive = Open(writer);
    EXPECT_THAT(archive.GetTextLines("Help\\Broken.txt"), IsEmpty());
    EXPECT_THAT(archive.GetTextLines("Help\\Missing.txt"), IsEmpty());
}

TEST_F(Reader, ByNameOperationsMatchExactlyAndTakeTheFirst) {
    TUmodWriter writer;
    writer.Add(kIni, "first").Add(kIni, "second").Add("\\Help\\A.txt", "lead");
    TUMOD& archive = Open(writer);
    // A name that isn't found leaves its stream empty and throws nothing. Letter case and a
    // leading backslash both count.
    TMemoryStream first, wrongCase, noLeadingBackslash;
    archive.ExtractToStreamByName(kIni, first);
    archive.ExtractToStreamByName("system\\manifest.ini", wrongCase);
    archive.ExtractToStreamByName("Help\\A.txt", noLeadingBackslash);
    EXPECT_EQ(first.Bytes(), "first");
    EXPECT_EQ(wrongCase.Bytes(), "");
    EXPECT_EQ(noLeadingBackslash.Bytes(), "");

    archive.ExtractFileByName("system\\manifest.ini", FFolder / "out.ini");
    EXPECT_FALSE(PathExists(FFolder / "out.ini"));
}

TEST_F(Reader, ReadsTheFileAsItIsAtTheMomentOfTheCall) {
    const std::string path = FFolder / "live.umod";
    TUmodWriter().Add("A.txt", "old").Save(path);
    TUMOD archive;
    archive.Open(path);
    // Old and new text are both three bytes long, so the size read by the earlier Open still fits
    // the replaced file.
    TUmodWriter().Add("A.txt", "new").Save(path);
    TMemoryStream text;
    archive.ExtractToStream(0, text);
    EXPECT_EQ(text.Bytes(), "new");
}

class Logo : public Reader {
protected:
    // FFolder belongs to the base class, so it exists before this member is initialised and
    // outlives it.
    TScopedEnvironment FTmpdir{kTempVariable, FFolder.Path().c_str()};
    // Writes only the manifest. A test that wants the logo found must add the bitmap entry itself.
    static TUmodWriter WithLogo(const std::string& logoName) {
        TUmodWriter writer;
        writer.Add(kInt, "Logo=" + logoName + "\r\n");
        return writer;
    }
};

TEST_F(Logo, IsExtractedIntoTempFolderUnderItsOwnFileName) {
    const std::string bitmap = BitmapBytes(4, 2, 255, 0, 0);
    TUmodWriter writer = WithLogo("Help\\Images\\Logo.bmp");
    writer.Add("Help\\Images\\Logo.bmp", bitmap);
    const std::string logo = Open(writer).GetLogo();
    EXPECT_EQ(logo, TempFolder() + "/Logo.bmp");
    EXPECT_EQ(ReadBytes(logo), bitmap);
}

TEST_F(Logo, NeverComesFromAnEarlierArchive) {
    TUmodWriter first = WithLogo("Logo.bmp");
    first.Add("Logo.bmp", BitmapBytes(2, 2, 0, 0, 255));
    // Without a logo extracted first, the empty folder checked below would prove nothing.
    ASSERT_FALSE(Open(first).GetLogo().empty());

    // The second archive names a logo it doesn't hold, and the name differs from the first one's
    // only in letter case. The old file must be gone, or a file system that ignores case could
    // offer it again.
    EXPECT_EQ(Open(WithLogo("Help\\LOGO.BMP")).GetLogo(), "");
    EXPECT_EQ(TreeListing(TempFolder()), "");
}

TEST_F(Logo, IsNoneWithoutALogoName) {
    EXPECT_EQ(Open(WithLogo("")).GetLogo(), "");
    // A path ending in a backslash has no file name part, so it counts as no logo.
    EXPECT_EQ(Open(WithLogo("Help\\")).GetLogo(), "");
}

TEST_F(Logo, ANameLeadingOutOfTempFolderIsRefused) {
    // The part after the last backslash is "..", which would lead to the parent of the temporary
    // folder.
    TUmodWriter writer = WithLogo("Help\\..");
    writer.Add("Help\\..", "evil");
    EXPECT_THROW(Open(writer).GetLogo(), Exception);
    EXPECT_EQ(TreeListing(FFolder.Path()).find("evil"), std::string::npos);
}

}  // namespace
