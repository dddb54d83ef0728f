// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TestHelpers.h"
#include "fixtures/UmodWriter.h"
#include "platform/Exception.h"
#include "umod/ut_umods.h"

#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace fs = std::filesystem;
using ::testing::EndsWith;
using ::testing::StartsWith;

namespace {

// Writes archives into a temporary folder, extracts entries by index and checks the resulting
// tree, the bytes and the error messages. Open() saves the writer's archive and opens it in the
// fixture's one TUMOD; ExtractError() works on that same object, so Open() has to come first.
// Targets lie below FOut, which SetUp() creates, and are written with backslashes. A target that
// ends in a backslash is a folder, and the file gets the last part of the entry's own name.
class Extraction : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(FOut); }
    // The path is the same on every call, so a second call in one test replaces the archive of the
    // first. The reference is to the fixture's own object.
    TUMOD& Open(const TUmodWriter& writer) {
        const std::string path = FFolder / "archive.umod";
        writer.Save(path);
        FArchive.Open(path);
        return FArchive;
    }
    // Gives the exception's message, or "extracted" when nothing was thrown, so an extraction that
    // wrongly succeeds fails the caller's match with a readable text.
    std::string ExtractError(int index, const std::string& target) {
        try {
            FArchive.ExtractFile(index, target);
        } catch (const Exception& error) {
            return error.what();
        }
        return "extracted";
    }
    // FOut is computed from FFolder, so FFolder must stay declared before it. Being first, it is
    // also destroyed last, after the archive.
    TTestFolder FFolder;
    const std::string FOut = FFolder / "out";
    TUMOD FArchive;
};

TEST_F(Extraction, WritesUnderTheEntrysOwnNameOrTheGivenPath) {
    TUMOD& archive = Open(TUmodWriter().Add("Maps\\DM-Test.unr", "level").Add("Help\\Deep\\Read.txt", "text"));
    // Only the last part of Maps\DM-Test.unr is added to a folder target, so this file lands
    // directly in FOut. The next two calls show that missing folders are created.
    archive.ExtractFile(0, FOut + "\\");
    archive.ExtractFile(0, FOut + "\\Maps\\DM-Test.unr");
    archive.ExtractFile(1, FOut + "\\Help\\Deep\\");
    EXPECT_EQ(TreeListing(FOut), "DM-Test.unr\nHelp/\nHelp/Deep/\nHelp/Deep/Read.txt\nMaps/\nMaps/DM-Test.unr\n");
    EXPECT_EQ(ReadBytes(FOut + "/Maps/DM-Test.unr"), "level");
}

TEST_F(Extraction, AnEmptyEntryIsAnEmptyFileWithoutReadingTheArchive) {
    TUmodWriter writer;
    writer.Add("Empty.txt", "");
    // No data can be read at a negative offset, so success shows that a size of zero is enough to
    // make the file.
    writer.Entry(0).Offset = -5;
    Open(writer).ExtractFile(0, FOut + "\\Empty.txt");
    EXPECT_EQ(ReadBytes(FOut + "/Empty.txt"), "");
}

TEST_F(Extraction, ReplacesAnExistingFileKeepingItsPermissions) {
#ifdef _WIN32
    GTEST_SKIP() << "POSIX permissions";
#endif
    // The old content is longer than the new, so bytes left over from it would show.
    WriteBytes(FOut + "/A.ini", "old content that is longer");
    // This is mode 0640. A new file under the common umask 022 would get 0644, so losing the old
    // mode would be noticed.
    fs::permissions(FOut + "/A.ini", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    Open(TUmodWriter().Add("A.ini", "new")).ExtractFile(0, FOut + "\\A.ini");
    EXPECT_EQ(ReadBytes(FOut + "/A.ini"), "new");
    EXPECT_EQ(fs::status(FOut + "/A.ini").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(Extraction, LandsInExistingFoldersAndFilesOfAnyCase) {
    fs::create_directories(FOut + "/System");
    WriteBytes(FOut + "/System/readme.txt", "old");
    TUMOD& archive = Open(TUmodWriter().Add("SYSTEM\\Foo.u", "code").Add("system\\ReadMe.TXT", "new"));
    archive.ExtractFile(0, FOut + "\\SYSTEM\\Foo.u");
    archive.ExtractFile(1, FOut + "\\system\\ReadMe.TXT");
    // The names on disk win over those in the archive: no SYSTEM or ReadMe.TXT appears beside the
    // existing System and readme.txt.
    EXPECT_EQ(TreeListing(FOut), "System/\nSystem/Foo.u\nSystem/readme.txt\n");
    EXPECT_EQ(ReadBytes(FOut + "/System/readme.txt"), "new");
}

// An empty field leaves the writer's own value in place, so each case breaks either the offset or
// the size.
struct BrokenEntryCase {
    const char* what;
    std::optional<int32_t> offset;
    std::optional<uint32_t> size;
};

TEST_F(Extraction, BrokenEntriesFailAndLeaveTheTargetUntouched) {
    // INT32_MIN has the bits 0x80000000, which read as an unsigned offset are 2 GiB.
    const BrokenEntryCase cases[] = {
        {"data run past the end", {}, 100000},
        {"data run one byte past the end", {}, 2000 + 50},
        {"offset past the end", 5000, {}},
        {"offset of 2 GiB or more", INT32_MIN, {}},
        {"size of 4 GiB", {}, 0xFFFFFFFF},
    };
    for (const BrokenEntryCase& c : cases) {
        TUmodWriter writer;
        writer.Add("Maps\\A.unr", std::string(2000, 'm'));
        writer.Entry(0).Offset = c.offset;
        writer.Entry(0).Size = c.size;
        Open(writer);
        // The folder is rebuilt for each case, so a file left behind by one cannot fail the next.
        fs::remove_all(FOut);
        fs::create_directories(FOut);
        WriteBytes(FOut + "/Existing.unr", "precious");
        // The existing target checks the start of the wrapped message and the new one its end.
        EXPECT_THAT(ExtractError(0, FOut + "\\Existing.unr"), StartsWith("Exception \"")) << c.what;
        EXPECT_THAT(ExtractError(0, FOut + "\\New.unr"), EndsWith("\" extracting file.")) << c.what;
        EXPECT_EQ(TreeListing(FOut), "Existing.unr\n") << c.what << ": no partial or temporary file";
        EXPECT_EQ(ReadBytes(FOut + "/Existing.unr"), "precious");
    }
}

TEST_F(Extraction, ATargetThatCannotBeCreatedGivesThePlatformsError) {
    Open(TUmodWriter().Add("A.txt", "a"));
    // A plain file stands where the path needs a folder. Further down, the target without a
    // closing backslash means a file, but a folder has that name and must survive.
    WriteBytes(FOut + "/File", "in the way");
    EXPECT_THAT(ExtractError(0, FOut + "\\File\\A.txt"), StartsWith("Cannot create"));
    fs::create_directories(FOut + "/Folder");
    EXPECT_THAT(ExtractError(0, FOut + "\\Folder"), StartsWith("Cannot create file"));
    EXPECT_TRUE(fs::is_directory(FOut + "/Folder"));
}

TEST_F(Extraction, AnArchiveGoneSinceOpeningGivesThePlatformsOpenError) {
    Open(TUmodWriter().Add("A.txt", "a"));
    // The error shows that extraction opens the archive file anew and does not live on what Open()
    // read.
    fs::remove(FFolder / "archive.umod");
    EXPECT_THAT(ExtractError(0, FOut + "\\A.txt"), StartsWith("Cannot open file"));
    EXPECT_EQ(TreeListing(FOut), "");
}

TEST_F(Extraction, AnEntryNameLeadingOutOfTheFolderIsRefused) {
    // In the second name the part after the last backslash is x/../../../evil.txt: x and the first
    // pair of dots cancel out, and the other two would climb out of FOut.
    Open(TUmodWriter().Add("Maps\\..", "evil").Add("Maps\\x/../../../evil.txt", "evil"));
    EXPECT_THAT(ExtractError(0, FOut + "\\"), ::testing::HasSubstr("Maps\\.."));
    EXPECT_THAT(ExtractError(1, FOut + "\\"), ::testing::HasSubstr("evil.txt"));
    // The listing starts one level above FOut, so a file written beside it would appear.
    EXPECT_EQ(TreeListing(FFolder.Path()), "archive.umod\nout/\n");
}

// A stream that refuses every byte.
class TFullStream : public TOutputStream {
public:
    void Write(const void*, size_t) override { throw Exception("No space left on device"); }
};

TEST_F(Extraction, AStreamThatRefusesBytesGivesTheWrappedMessage) {
    TUMOD& archive = Open(TUmodWriter().Add("A.txt", "abc"));
    TFullStream full;
    try {
        // The stream's own message comes back in quotes inside the extraction message.
        archive.ExtractToStream(0, full);
        FAIL();
    } catch (const Exception& error) {
        EXPECT_STREQ(error.what(), "Exception \"No space left on device\" extracting file.");
    }
}

TEST_F(Extraction, CopiesLargeEntriesExactly) {
    std::string data(1 << 20, '\0');
    // The byte follows from the index: 5 gives 39595, shifted right by five 1237, of which the
    // cast keeps the low byte 0xD5.
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>((i * 7919) >> 5);
    TUMOD& archive = Open(TUmodWriter().Add("Big.bin", data));
    archive.ExtractFile(0, FOut + "\\Big.bin");
    EXPECT_EQ(ReadBytes(FOut + "/Big.bin"), data);
}

}  // namespace
