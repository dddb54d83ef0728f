// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TestHelpers.h"
#include "fixtures/UmodWriter.h"
#include "platform/Exception.h"
#include "platform/FileSystemPath.h"
#include "umod/mExtract.h"
#include "umod/ut_umods.h"

#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;
using ::testing::ElementsAre;

namespace {

// Tests ExtractFiles, which writes the entries a request asks for from an archive to a destination
// folder and reports to a host as it goes. The host here notes its calls as text in one list, so a
// test can check their order, or see from an empty list that a run ended before it began. The
// BulkExtraction fixture prepares the archive, the destination and a request; a test changes the
// request, runs it and compares the folder's listing, the files' bytes and the calls.
// OverlappingExtraction adds an archive whose entries share data. Two small tests at the end cover
// the rules LiesInFile and ShouldExtract alone.
class TRecordingProgress : public TExtractHost {
public:
    // Grows over several runs of one test, so a test that compares a later run clears it first.
    std::vector<std::string> Calls;
    // The answer to the question about shared data; a run is refused unless a test sets this.
    bool AllowOverlapping = false;
    bool ExtractOverlapping(const std::string& why) override {
        Calls.push_back("asked: " + why);
        return AllowOverlapping;
    }
    void Begin() override { Calls.push_back("begin"); }
    void SetMaximum(int maximum) override { Calls.push_back("max " + std::to_string(maximum)); }
    void Step(int position, std::string_view name) override {
        Calls.push_back(std::to_string(position) + " " + std::string(name));
    }
    void End() override { Calls.push_back("end"); }
};

class BulkExtraction : public ::testing::Test {
protected:
    void SetUp() override {
        TUmodWriter writer;
        writer.Add("System\\Manifest.ini", "ini").Add("system\\MANIFEST.INT", "int").Add("Help\\Manifest.ini", "help");
        writer.Add("Maps\\A.unr", "a").Add("Maps\\Sub\\B.unr", "b").Add("Readme.txt", "read");
        // Stored with a leading backslash, while the request below names it without one; the file
        // must still land in Textures.
        writer.Add("\\Textures\\T.utx", "t");
        writer.Save(FFolder / "Pack.umod");
        FArchive.Open(FFolder / "Pack.umod");
        // The destination has to exist beforehand: a run into a missing folder ends with
        // erNoDestination.
        fs::create_directories(FOut);
        FRequest.Destination = FOut;
        // The names stand in the order in which the entries were added above, and keep the two
        // spellings of the system folder.
        FRequest.EntryNames = {"System\\Manifest.ini", "system\\MANIFEST.INT", "Help\\Manifest.ini",
                               "Maps\\A.unr", "Maps\\Sub\\B.unr", "Readme.txt", "Textures\\T.utx"};
        FRequest.ArchiveFileName = "Pack.umod";
    }
    TExtractResult Run() { return ExtractFiles(FRequest, FArchive, FProgress); }

    TTestFolder FFolder;
    const std::string FOut = FFolder / "out";
    TUMOD FArchive;
    TExtractRequest FRequest;
    TRecordingProgress FProgress;
};

TEST_F(BulkExtraction, ExtractAllLeavesOutTheManifestFilesWhenAsked) {
    FRequest.NoManifest = true;
    EXPECT_EQ(Run(), erDone);
    // The two manifests of the system folder are gone, and with them the folder itself, as nothing
    // else would be written there. Help\Manifest.ini is an ordinary file and stays.
    EXPECT_EQ(TreeListing(FOut), "Help/\nHelp/Manifest.ini\nMaps/\nMaps/A.unr\nMaps/Sub/\nMaps/Sub/B.unr\n"
                                 "Readme.txt\nTextures/\nTextures/T.utx\n");
    // The maximum is 7, the number of entries, though five files are written: the entries left out
    // take no step, so the positions run from 1 to 5.
    EXPECT_THAT(FProgress.Calls, ElementsAre("begin", "max 7", "1 Manifest.ini", "2 A.unr", "3 B.unr",
                                             "4 Readme.txt", "5 T.utx", "end"));
    EXPECT_EQ(ReadBytes(FOut + "/Textures/T.utx"), "t");
}

TEST_F(BulkExtraction, FoldersYieldOnlyTheEntriesDirectlyInThem) {
    FRequest.Mode = emFolders;
    FRequest.NoManifest = true;  // does not apply to folders
    // Folders match in any letter case. SYSTEM takes both spellings, System and system, and the
    // two files end up in one folder; Maps gives A.unr but not Sub\B.unr, which lies a level
    // deeper.
    FRequest.SelectedFolders = {"SYSTEM", "Maps"};
    Run();
    EXPECT_EQ(TreeListing(FOut), "Maps/\nMaps/A.unr\nSystem/\nSystem/MANIFEST.INT\nSystem/Manifest.ini\n");

    // Emptied so that the next listing shows the second run alone.
    fs::remove_all(FOut);
    fs::create_directories(FOut);
    // The empty name stands for the top of the archive and yields just Readme.txt, not the folders
    // below it.
    FRequest.SelectedFolders = {"", "Maps", "Maps\\Sub"};
    FProgress.Calls.clear();
    Run();
    EXPECT_EQ(TreeListing(FOut), "Maps/\nMaps/A.unr\nMaps/Sub/\nMaps/Sub/B.unr\nReadme.txt\n");
    // Call 0 is the begin, so call 1 is the maximum.
    EXPECT_EQ(FProgress.Calls[1], "max 3");
}

TEST_F(BulkExtraction, FilesAreMatchedByTrimmedFolderAndNameInAnyCase) {
    FRequest.Mode = emFiles;
    // Has no effect on files chosen by row: Manifest.ini of the system folder is written below all
    // the same.
    FRequest.NoManifest = true;
    // The first row matches Readme.txt after its spaces are trimmed. The second takes the
    // Manifest.ini of System and not the one in Help, as the folder has to match too. The third
    // matches nothing, which is no error, though it still counts towards the maximum.
    FRequest.SelectedRows = {{" readme.TXT ", ""}, {"Manifest.ini", "system"}, {"Nothing.u", "Maps"}};
    Run();
    EXPECT_EQ(TreeListing(FOut), "Readme.txt\nSystem/\nSystem/Manifest.ini\n");
    EXPECT_EQ(FProgress.Calls[1], "max 3");  // one per selected row
}

TEST_F(BulkExtraction, TheLogGrowsWithEveryRunAndIsLeftAloneWhenOff) {
    FRequest.Mode = emFolders;
    FRequest.SelectedFolders = {"Maps"};
    FRequest.LogFile = true;
    Run();
    Run();
    // One line for a file written: the archive's name, the entry's name and the destination. Two
    // equal runs add the line twice.
    const std::string line = "File=(Pack.umod,Maps\\A.unr," + FOut + ")\r\n";
    EXPECT_EQ(ReadBytes(FOut + "/" + LOG_FILE_NAME), line + line);

    FRequest.LogFile = false;
    // With the log switched off, an existing log file is neither added to nor removed.
    WriteBytes(FOut + "/" + LOG_FILE_NAME, "kept as it is");
    Run();
    EXPECT_EQ(ReadBytes(FOut + "/" + LOG_FILE_NAME), "kept as it is");
}

TEST_F(BulkExtraction, AMissingDestinationWritesNothing) {
    // An empty path, a folder that does not exist and a path that leads to a file are refused
    // alike.
    for (const std::string& destination : {std::string(), FFolder / "missing", FFolder / "Pack.umod"}) {
        FRequest.Destination = destination;
        FRequest.LogFile = true;
        EXPECT_EQ(Run(), erNoDestination);
    }
    // The destination is checked before the host hears anything, so there is not even a begin.
    EXPECT_TRUE(FProgress.Calls.empty());
    EXPECT_EQ(TreeListing(FFolder.Path()), "Pack.umod\nout/\n");
}

TEST_F(BulkExtraction, AFailingEntryEndsTheRunWithoutWritingTheLog) {
    TUmodWriter writer;
    writer.Add("A.txt", "a").Add("B.txt", "b").Add("C.txt", "c");
    // The entry now claims far more bytes than the file has. The archive still opens; the error
    // comes when B.txt is extracted.
    writer.Entry(1).Size = 5000;
    writer.Save(FFolder / "Broken.umod");
    TUMOD broken;
    broken.Open(FFolder / "Broken.umod");
    FRequest.EntryNames = {"A.txt", "B.txt", "C.txt"};
    FRequest.LogFile = true;
    WriteBytes(FOut + "/" + LOG_FILE_NAME, "File=(Old.umod,X,Y)\r\n");
    EXPECT_THROW(ExtractFiles(FRequest, broken, FProgress), Exception);
    // The host is told of the end even when an exception leaves the run, so that it can close what
    // it opened at the begin.
    EXPECT_EQ(FProgress.Calls.back(), "end");
    // A.txt was written before the failure and stays. B.txt leaves no partial or temporary file,
    // and C.txt is not reached.
    EXPECT_EQ(TreeListing(FOut), "A.txt\n" + std::string(LOG_FILE_NAME) + "\n");
    EXPECT_EQ(ReadBytes(FOut + "/" + LOG_FILE_NAME), "File=(Old.umod,X,Y)\r\n");
}

// A run with a name leading out of the destination writes nothing, not even
// the entries before it.
TEST_F(BulkExtraction, EntriesLeadingOutOfTheDestinationAreRefused) {
    TUmodWriter writer;
    // The bad name comes last on purpose: if names were checked one at a time while writing,
    // Good.txt and A.unr would be there already.
    writer.Add("Good.txt", "g").Add("Maps\\A.unr", "a").Add("..\\Evil.txt", "e");
    writer.Save(FFolder / "Evil.umod");
    TUMOD evil;
    evil.Open(FFolder / "Evil.umod");
    FRequest.EntryNames = {"Good.txt", "Maps\\A.unr", "..\\Evil.txt"};
    EXPECT_THROW(ExtractFiles(FRequest, evil, FProgress), Exception);
    // From the folder out, ..\Evil.txt would lead to this path beside it.
    EXPECT_FALSE(PathExists(FFolder / "Evil.txt"));
    EXPECT_EQ(TreeListing(FOut), "");
    EXPECT_TRUE(FProgress.Calls.empty());
}

// Names with control characters end the run before anything is written: no
// line injected into the log, no file under a name cut at a NUL, no folder
// made from the part before it.
TEST_F(BulkExtraction, NamesWithControlCharactersAreRefused) {
    // The first name carries a line break and a complete log line. The others contain a NUL, so
    // their lengths, 3 and 5, are given explicitly; without them the strings would end at the NUL.
    const std::string names[] = {"Evil.u\r\nFile=(Evil.umod,.bashrc,/home/victim)", std::string("a\0b", 3),
                                 std::string("..\0\\x", 5)};
    WriteBytes(FOut + "/" + LOG_FILE_NAME, "File=(Old.umod,X,Y)\r\n");
    for (const std::string& name : names) {
        TUmodWriter writer;
        writer.Add("Good.txt", "g").Add(name, "evil");
        writer.Save(FFolder / "Evil.umod");
        TUMOD evil;
        evil.Open(FFolder / "Evil.umod");
        FRequest.EntryNames = {"Good.txt", name};
        FRequest.LogFile = true;
        try {
            ExtractFiles(FRequest, evil, FProgress);
            ADD_FAILURE() << "extracted " << name;
        } catch (const Exception& error) {
            EXPECT_THAT(error.what(), ::testing::EndsWith("has control characters in its name and was refused."));
        }
        EXPECT_EQ(TreeListing(FOut), std::string(LOG_FILE_NAME) + "\n");
    }
    EXPECT_EQ(ReadBytes(FOut + "/" + LOG_FILE_NAME), "File=(Old.umod,X,Y)\r\n");
    // Lists the folder above the destination too, so a file written beside it would show up.
    EXPECT_EQ(TreeListing(FFolder.Path()), "Evil.umod\nPack.umod\nout/\nout/" + std::string(LOG_FILE_NAME) + "\n");
}

// Six bytes of data shared by many entries would write far more than the
// archive holds; the run asks to be allowed first.
class OverlappingExtraction : public BulkExtraction {
protected:
    // The base goes first: it makes the destination and fills the request, of which the names are
    // replaced here.
    void SetUp() override {
        BulkExtraction::SetUp();
        TUmodWriter writer;
        writer.Add("A.txt", "shared").Add("B.txt", "").Add("C.txt", "own").Add("D.txt", "");
        // B.txt takes the six bytes of A.txt, "shared", as its own. D.txt takes two bytes from
        // offset 2 of the same data, which are "ar".
        writer.Entry(1).Offset = 0;
        writer.Entry(1).Size = 6;
        writer.Entry(3).Offset = 2;
        writer.Entry(3).Size = 2;
        writer.Save(FFolder / "Overlapping.umod");
        FOverlapping.Open(FFolder / "Overlapping.umod");
        FRequest.EntryNames = {"A.txt", "B.txt", "C.txt", "D.txt"};
    }
    // Hides the Run of the base class, which would extract from the other archive.
    TExtractResult Run() { return ExtractFiles(FRequest, FOverlapping, FProgress); }
    TUMOD FOverlapping;
};

TEST_F(OverlappingExtraction, IsRefusedUnlessAllowed) {
    for (TExtractMode mode : {emAll, emFiles}) {
        FRequest.Mode = mode;
        // Used by emFiles and ignored by emAll. A.txt is not among the rows, so here D.txt shares
        // its data with B.txt and no longer with A.txt.
        FRequest.SelectedRows = {{"C.txt", ""}, {"D.txt", ""}, {"B.txt", ""}};
        FRequest.LogFile = true;
        FProgress.Calls.clear();
        EXPECT_EQ(Run(), erOverlapping);
        // The question is the one call made: a refused run does not begin.
        EXPECT_THAT(FProgress.Calls, ElementsAre("asked: " + OverlappingEntriesMessage(FRequest, FOverlapping)));
        EXPECT_EQ(TreeListing(FOut), "");
    }
    // B.txt and D.txt both share with A.txt, which makes two entries; the message names the first
    // pair.
    FRequest.Mode = emAll;
    EXPECT_THAT(OverlappingEntriesMessage(FRequest, FOverlapping),
                ::testing::StartsWith("2 entries of the archive share their data with others (\"B.txt\" with "
                                      "\"A.txt\" first). Extracting"));
    // Of the three rows, just D.txt and B.txt share data, so the message takes its singular form.
    FRequest.Mode = emFiles;
    EXPECT_EQ(OverlappingEntriesMessage(FRequest, FOverlapping),
              "An entry of the archive shares its data with another (\"D.txt\" with \"B.txt\"). Extracting "
              "them could write far more than the archive holds, so nothing was extracted.");

    FProgress.AllowOverlapping = true;
    FProgress.Calls.clear();
    EXPECT_EQ(Run(), erDone);
    // The files come in the order of the selected rows, not in that of the archive.
    EXPECT_THAT(FProgress.Calls, ElementsAre(::testing::StartsWith("asked: An entry"), "begin", "max 3", "1 C.txt",
                                             "2 D.txt", "3 B.txt", "end"));
    EXPECT_EQ(TreeListing(FOut), "B.txt\nC.txt\nD.txt\n" + std::string(LOG_FILE_NAME) + "\n");
    EXPECT_EQ(ReadBytes(FOut + "/D.txt"), "ar");
}

TEST_F(OverlappingExtraction, EntriesThatDoNotOverlapOneAnotherAreExtracted) {
    FRequest.Mode = emFiles;
    FRequest.SelectedRows = {{"A.txt", ""}, {"C.txt", ""}};
    // The overlap check looks at the entries to be extracted, not at the whole archive. A.txt and
    // C.txt share nothing with each other, so the run is done although AllowOverlapping is off.
    EXPECT_EQ(Run(), erDone);
    EXPECT_EQ(TreeListing(FOut), "A.txt\nC.txt\n");
    // An entry is reported once, with the earliest one it overlaps: D.txt (3) overlaps both A.txt
    // (0) and B.txt (1), and is paired with 0.
    EXPECT_THAT(OverlappingEntries(FOverlapping, {0, 1, 2, 3}),
                ElementsAre(::testing::FieldsAre(1, 0), ::testing::FieldsAre(3, 0)));
}

// A run killed while writing may have left its temporaries; the next run
// removes them from the folders it writes to, and only there.
TEST_F(BulkExtraction, StaleTemporariesGoFromTheFoldersWrittenTo) {
    for (const char* folder : {"", "/Maps", "/Maps/Sub", "/Other"}) {
        fs::create_directories(FOut + folder);
        WriteBytes(FOut + folder + "/.tarnwick-1-0.tmp", "left by a killed run");
    }
    FRequest.Mode = emFolders;
    // Neither the top folder nor Other is named here. The temporary in the top folder goes
    // nevertheless, since it is the destination itself; the one in Other stays.
    FRequest.SelectedFolders = {"MAPS", "Maps\\Sub"};
    EXPECT_EQ(Run(), erDone);
    EXPECT_EQ(TreeListing(FOut), "Maps/\nMaps/A.unr\nMaps/Sub/\nMaps/Sub/B.unr\nOther/\nOther/.tarnwick-1-0.tmp\n");
}

// Entries land in the folders and files that exist in any letter case, and
// entries of one run whose names differ only in case write one file, the
// last one's content under the first spelling found.
TEST_F(BulkExtraction, EntriesLandInExistingFoldersAndFilesOfAnyCase) {
    // System and readme.txt exist before the run, so their spelling wins over SYSTEM and
    // ReadMe.TXT.
    fs::create_directories(FOut + "/System");
    WriteBytes(FOut + "/System/readme.txt", "old");
    TUmodWriter writer;
    writer.Add("SYSTEM\\Foo.u", "first").Add("system\\ReadMe.TXT", "new").Add("System\\FOO.U", "second");
    writer.Add("MAPS\\A.unr", "a").Add("maps\\B.unr", "b");
    writer.Save(FFolder / "Case.umod");
    TUMOD archive;
    archive.Open(FFolder / "Case.umod");
    FRequest.EntryNames = {"SYSTEM\\Foo.u", "system\\ReadMe.TXT", "System\\FOO.U", "MAPS\\A.unr", "maps\\B.unr"};
    EXPECT_EQ(ExtractFiles(FRequest, archive, FProgress), erDone);
    // No MAPS folder existed, so the first entry that needs it decides the spelling, and
    // maps\B.unr joins it. In the same way Foo.u keeps its name when FOO.U writes over it.
    EXPECT_EQ(TreeListing(FOut), "MAPS/\nMAPS/A.unr\nMAPS/B.unr\nSystem/\nSystem/Foo.u\nSystem/readme.txt\n");
    EXPECT_EQ(ReadBytes(FOut + "/System/Foo.u"), "second");
    EXPECT_EQ(ReadBytes(FOut + "/System/readme.txt"), "new");
}

// Names outside the ANSI code page, in the destination and in the archive.
TEST_F(BulkExtraction, ExtractsIntoAFolderNamedOutsideTheCodePage) {
    const std::string greek = FOut + "/\xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC";  // Ελληνικά
    // Made through FileSystemPath, as the string is UTF-8 and a plain narrow path would be read in
    // the code page on Windows.
    fs::create_directories(FileSystemPath(greek));
    WriteBytes(greek + "/Readme.txt", "old");
    FRequest.Destination = greek;
    FRequest.LogFile = true;
    FRequest.Mode = emFiles;
    FRequest.SelectedRows = {{"Readme.txt", ""}, {"A.unr", "Maps"}};
    EXPECT_EQ(Run(), erDone);
    EXPECT_EQ(TreeListing(greek), "Maps/\nMaps/A.unr\nReadme.txt\n" + std::string(LOG_FILE_NAME) + "\n");
    EXPECT_EQ(ReadBytes(greek + "/Readme.txt"), "read");
    EXPECT_EQ(ReadBytes(greek + "/" + LOG_FILE_NAME),
              "File=(Pack.umod,Readme.txt," + greek + ")\r\nFile=(Pack.umod,Maps\\A.unr," + greek + ")\r\n");
}

#ifndef _WIN32
// A link in the destination is replaced by a new file, as tar does: what the
// link leads to keeps its content.
TEST_F(BulkExtraction, LinksInTheDestinationAreReplacedByNewFiles) {
    fs::create_directories(FOut + "/Maps");
    WriteBytes(FFolder / "Elsewhere.txt", "not to be touched");
    fs::create_symlink(FFolder / "Elsewhere.txt", FOut + "/Readme.txt");
    WriteBytes(FFolder / "Shared.unr", "shared");
    // Both names share one file, so writing into A.unr in place would change Shared.unr as well.
    fs::create_hard_link(FFolder / "Shared.unr", FOut + "/Maps/A.unr");
    FRequest.Mode = emFiles;
    FRequest.SelectedRows = {{"Readme.txt", ""}, {"A.unr", "Maps"}};
    EXPECT_EQ(Run(), erDone);
    EXPECT_FALSE(fs::is_symlink(FOut + "/Readme.txt"));
    EXPECT_EQ(ReadBytes(FOut + "/Readme.txt"), "read");
    EXPECT_EQ(ReadBytes(FOut + "/Maps/A.unr"), "a");
    // One link is left: A.unr is a file of its own now.
    EXPECT_EQ(fs::hard_link_count(FOut + "/Maps/A.unr"), 1u);
    EXPECT_EQ(ReadBytes(FFolder / "Elsewhere.txt"), "not to be touched");
    EXPECT_EQ(ReadBytes(FFolder / "Shared.unr"), "shared");
}

// A replaced file gets the permissions of the one it replaces, but never its
// set-user-ID, set-group-ID or sticky bit; run by the administrator, also its
// owner and group, so that a user's files stay the user's.
TEST_F(BulkExtraction, AReplacedFileKeepsItsPermissionsButNoSetIdBits) {
    struct TCase {
        std::string Name;
        mode_t Mode;
    };
    // Set-user-ID with 755, both set-ID bits with 640, and the sticky bit with 600.
    const TCase cases[] = {{"Readme.txt", 04755}, {"Maps/A.unr", 06640}, {"Maps/Sub/B.unr", 01600}};
    for (const TCase& c : cases) {
        fs::create_directories(fs::path(FOut + "/" + c.Name).parent_path());
        WriteBytes(FOut + "/" + c.Name, "old");
        // Giving a file to another user takes the administrator's rights; without them the owner
        // is neither changed here nor checked below.
        if (::geteuid() == 0) {
            ASSERT_EQ(::chown((FOut + "/" + c.Name).c_str(), 65534, 65534), 0);
        }
        // After chown, because changing the owner can clear the set-ID bits.
        ASSERT_EQ(::chmod((FOut + "/" + c.Name).c_str(), c.Mode), 0);
    }
    const auto check = [&](const char* how) {
        for (const TCase& c : cases) {
            struct stat info {};
            ASSERT_EQ(::stat((FOut + "/" + c.Name).c_str(), &info), 0);
            // The left side keeps the special bits, so a leftover one fails the comparison: 04755
            // has to become exactly 0755.
            EXPECT_EQ(info.st_mode & 07777, c.Mode & 0777) << c.Name << how;
            if (::geteuid() != 0) continue;
            EXPECT_EQ(info.st_uid, 65534u) << c.Name << how;
            EXPECT_EQ(info.st_gid, 65534u) << c.Name << how;
        }
    };
    EXPECT_EQ(Run(), erDone);
    check(" by a run");
    // Entry 5 is Readme.txt. Extracting one file goes past ExtractFiles, yet has to keep
    // permissions and owner in the same way.
    FArchive.ExtractFile(5, FOut + "\\Readme.txt");
    check(" by one extraction");
    EXPECT_EQ(ReadBytes(FOut + "/Maps/A.unr"), "a");
}
#endif

// The rule that both the overlap check and `check` follow: data end at the
// file's last byte at the latest, and begin at its first at the earliest.
TEST(LiesInFile, OnlyDataWhollyInsideTheFile) {
    struct TCase {
        int32_t offset;
        uint32_t size;
        bool inside;
    };
    // For a file of ten bytes. 4+6 ends exactly at the end, 4+7 one byte after it, and an empty
    // entry may begin at 10. The entry at -1 ends at 0, so looking at the end alone would let it
    // pass; the two large values would overflow if the sum were taken in signed 32 bits.
    const TCase cases[] = {
        {0, 10, true}, {4, 6, true}, {4, 7, false}, {-1, 1, false}, {10, 0, true}, {0, 0xFFFFFFFF, false},
        {INT32_MAX, 1, false},
    };
    for (const TCase& test : cases) {
        TUMODFileData entry;
        entry.Offset = test.offset;
        entry.Size = test.size;
        EXPECT_EQ(LiesInFile(entry, 10), test.inside) << test.offset << "+" << test.size;
    }
}

// The folder and the name are compared in any letter case, and the second argument switches the
// rule on; Help's manifest passes either way.
TEST(ShouldExtract, LeavesOutOnlyTheTwoSystemManifests) {
    EXPECT_FALSE(ShouldExtract("SYSTEM\\manifest.INI", true));
    EXPECT_FALSE(ShouldExtract("System\\Manifest.int", true));
    EXPECT_TRUE(ShouldExtract("Help\\Manifest.ini", true));
    EXPECT_TRUE(ShouldExtract("System\\Manifest.ini", false));
}

}  // namespace
