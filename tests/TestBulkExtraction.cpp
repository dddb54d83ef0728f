#include "TestHelpers.h"
#include "fixtures/UmodWriter.h"
#include "platform/Exception.h"
#include "umod/mExtract.h"
#include "umod/ut_umods.h"

#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using ::testing::ElementsAre;

namespace {

class TRecordingProgress : public TExtractProgress {
public:
    std::vector<std::string> Calls;
    void Begin() override { Calls.push_back("begin"); }
    void SetMaximum(int maximum) override { Calls.push_back("max " + std::to_string(maximum)); }
    void Step(int position, const std::string& name) override {
        Calls.push_back(std::to_string(position) + " " + name);
    }
    void End() override { Calls.push_back("end"); }
};

class BulkExtraction : public ::testing::Test {
protected:
    void SetUp() override {
        TUmodWriter writer;
        writer.Add("System\\Manifest.ini", "ini").Add("system\\MANIFEST.INT", "int").Add("Help\\Manifest.ini", "help");
        writer.Add("Maps\\A.unr", "a").Add("Maps\\Sub\\B.unr", "b").Add("Readme.txt", "read");
        writer.Add("\\Textures\\T.utx", "t");
        writer.Save(FFolder / "Pack.umod");
        FArchive.Open(FFolder / "Pack.umod");
        fs::create_directories(FOut);
        FRequest.Destination = FOut;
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
    EXPECT_EQ(TreeListing(FOut), "Help/\nHelp/Manifest.ini\nMaps/\nMaps/A.unr\nMaps/Sub/\nMaps/Sub/B.unr\n"
                                 "Readme.txt\nTextures/\nTextures/T.utx\n");
    EXPECT_THAT(FProgress.Calls, ElementsAre("begin", "max 7", "1 Manifest.ini", "2 A.unr", "3 B.unr",
                                             "4 Readme.txt", "5 T.utx", "end"));
    EXPECT_EQ(ReadBytes(FOut + "/Textures/T.utx"), "t");
}

TEST_F(BulkExtraction, FoldersYieldOnlyTheEntriesDirectlyInThem) {
    FRequest.Mode = emFolders;
    FRequest.NoManifest = true;  // does not apply to folders
    FRequest.SelectedFolders = {"SYSTEM", "Maps"};
    Run();
    EXPECT_EQ(TreeListing(FOut), "Maps/\nMaps/A.unr\nSystem/\nSystem/MANIFEST.INT\nSystem/Manifest.ini\n");

    fs::remove_all(FOut);
    fs::create_directories(FOut);
    FRequest.SelectedFolders = {"", "Maps", "Maps\\Sub"};
    FProgress.Calls.clear();
    Run();
    EXPECT_EQ(TreeListing(FOut), "Maps/\nMaps/A.unr\nMaps/Sub/\nMaps/Sub/B.unr\nReadme.txt\n");
    EXPECT_EQ(FProgress.Calls[1], "max 3");
}

TEST_F(BulkExtraction, FilesAreMatchedByTrimmedFolderAndNameInAnyCase) {
    FRequest.Mode = emFiles;
    FRequest.NoManifest = true;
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
    const std::string line = "File=(Pack.umod,Maps\\A.unr," + FOut + ")\r\n";
    EXPECT_EQ(ReadBytes(FOut + "/" + LOG_FILE_NAME), line + line);

    FRequest.LogFile = false;
    WriteBytes(FOut + "/" + LOG_FILE_NAME, "kept as it is");
    Run();
    EXPECT_EQ(ReadBytes(FOut + "/" + LOG_FILE_NAME), "kept as it is");
}

TEST_F(BulkExtraction, AMissingDestinationWritesNothing) {
    for (const std::string& destination : {std::string(), FFolder / "missing", FFolder / "Pack.umod"}) {
        FRequest.Destination = destination;
        FRequest.LogFile = true;
        EXPECT_EQ(Run(), erNoDestination);
    }
    EXPECT_TRUE(FProgress.Calls.empty());
    EXPECT_EQ(TreeListing(FFolder.Path()), "Pack.umod\nout/\n");
}

TEST_F(BulkExtraction, AFailingEntryEndsTheRunWithoutWritingTheLog) {
    TUmodWriter writer;
    writer.Add("A.txt", "a").Add("B.txt", "b").Add("C.txt", "c");
    writer.Entry(1).Size = 5000;
    writer.Save(FFolder / "Broken.umod");
    TUMOD broken;
    broken.Open(FFolder / "Broken.umod");
    FRequest.EntryNames = {"A.txt", "B.txt", "C.txt"};
    FRequest.LogFile = true;
    WriteBytes(FOut + "/" + LOG_FILE_NAME, "File=(Old.umod,X,Y)\r\n");
    EXPECT_THROW(ExtractFiles(FRequest, broken, FProgress), Exception);
    EXPECT_EQ(FProgress.Calls.back(), "end");
    EXPECT_EQ(TreeListing(FOut), "A.txt\n" + std::string(LOG_FILE_NAME) + "\n");
    EXPECT_EQ(ReadBytes(FOut + "/" + LOG_FILE_NAME), "File=(Old.umod,X,Y)\r\n");
}

TEST_F(BulkExtraction, EntriesLeadingOutOfTheDestinationAreRefused) {
    TUmodWriter writer;
    writer.Add("Good.txt", "g").Add("..\\Evil.txt", "e");
    writer.Save(FFolder / "Evil.umod");
    TUMOD evil;
    evil.Open(FFolder / "Evil.umod");
    FRequest.EntryNames = {"Good.txt", "..\\Evil.txt"};
    EXPECT_THROW(ExtractFiles(FRequest, evil, FProgress), Exception);
    EXPECT_FALSE(PathExists(FFolder / "Evil.txt"));
    EXPECT_EQ(TreeListing(FOut), "Good.txt\n");
}

TEST(ShouldExtract, LeavesOutOnlyTheTwoSystemManifests) {
    EXPECT_FALSE(ShouldExtract("SYSTEM\\manifest.INI", true));
    EXPECT_FALSE(ShouldExtract("System\\Manifest.int", true));
    EXPECT_TRUE(ShouldExtract("Help\\Manifest.ini", true));
    EXPECT_TRUE(ShouldExtract("System\\Manifest.ini", false));
}

}  // namespace
