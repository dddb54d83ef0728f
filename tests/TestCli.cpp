#include "TestHelpers.h"
#include "cli/mCli.h"
#include "fixtures/UmodWriter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <filesystem>
#include <sstream>

using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

struct TRun {
    int status;
    std::string out;
    std::string err;
};

TRun Cli(const std::vector<std::string>& arguments) {
    std::ostringstream out, err;
    const int status = RunCli(arguments, out, err);
    return {status, out.str(), err.str()};
}

class CliTool : public ::testing::Test {
protected:
    void SetUp() override {
        TUmodWriter writer;
        writer.Add("System\\Manifest.int", ManifestText({"LocalProduct=Pack \"One\"", "Logo=Help\\L.bmp",
                                                        "ProductURL=https://x.example"}));
        writer.Add("System\\Manifest.ini", ManifestText({"Version=2.1"}));
        writer.Add("Maps\\Caf\xE9.unr", "map data");
        writer.Add("Help\\Read Me.txt", "line one\nline two\n");
        writer.Save(FArchive);
    }
    TTestFolder FFolder;
    const std::string FArchive = FFolder / "Pack.umod";
};

TEST_F(CliTool, ListsEntriesInDirectoryOrder) {
    const TRun run = Cli({"list", FArchive});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out,
              "0\t72\tSystem\\Manifest.int\n1\t13\tSystem\\Manifest.ini\n2\t8\tMaps\\Caf\xC3\xA9.unr\n"
              "3\t18\tHelp\\Read Me.txt\n");
    const TRun json = Cli({"list", "--json", FArchive});
    EXPECT_THAT(json.out, StartsWith("[\n {\"index\": 0, \"size\": 72, \"name\": \"System\\\\Manifest.int\"},"));
    EXPECT_THAT(json.out, HasSubstr("{\"index\": 2, \"size\": 8, \"name\": \"Maps\\\\Caf\xC3\xA9.unr\"}"));
}

TEST_F(CliTool, ShowsTheManifestAndTheFile) {
    const TRun run = Cli({"info", FArchive});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out,
              "LocalProduct=Pack \"One\"\nProductURL=https://x.example\nDeveloper=\nDeveloperURL=\n"
              "Logo=Help\\L.bmp\nVersion=2.1\nFile=Pack.umod\nSize=" +
                  std::to_string(ReadBytes(FArchive).size()) + "\nEntries=4\n");
    const TRun json = Cli({"info", FArchive, "--json"});
    EXPECT_THAT(json.out, HasSubstr("\"LocalProduct\": \"Pack \\\"One\\\"\""));
    EXPECT_THAT(json.out, HasSubstr("\"Entries\": 4\n}"));
}

TEST_F(CliTool, CatWritesTheEntrysBytes) {
    EXPECT_EQ(Cli({"cat", FArchive, "Help\\Read Me.txt"}).out, "line one\nline two\n");
    EXPECT_EQ(Cli({"cat", FArchive, "Maps\\Caf\xC3\xA9.unr"}).out, "map data");  // as shown
    EXPECT_EQ(Cli({"cat", FArchive, "Maps\\Caf\xE9.unr"}).out, "map data");      // as stored
    const TRun missing = Cli({"cat", FArchive, "help\\read me.txt"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_THAT(missing.err, StartsWith("tarnwick-cli: "));
}

TEST_F(CliTool, CheckReportsDataOutsideTheFileAndOverlaps) {
    EXPECT_EQ(Cli({"check", FArchive}).status, 0);

    TUmodWriter writer;
    writer.Add("A", "aaaa").Add("B", "bbbb").Add("C", "cccc").Add("D", "").Add("E", "e");
    writer.Entry(1).Offset = 2;          // overlaps A
    writer.Entry(2).Size = 100000;       // runs past the end
    writer.Entry(3).Offset = 1 << 30;    // empty: nothing to read, so no problem
    writer.Entry(4).Offset = -1;         // before the start
    writer.Save(FFolder / "bad.umod");
    const TRun run = Cli({"check", FFolder / "bad.umod"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out,
              "2\tC\tdata lie outside the file\n4\tE\tdata lie outside the file\n"
              "1\tB\tdata overlap entry 0 (A)\n");
}

struct ErrorCase {
    std::vector<std::string> arguments;
    int status;
    std::string err;
};

TEST_F(CliTool, ReportsErrorsOnOneLine) {
    WriteBytes(FFolder / "not.umod", std::string(40, 'x'));
    const ErrorCase cases[] = {
        {{"list", FFolder / "not.umod"}, 1, "tarnwick-cli: File is not an UMOD.\n"},
        {{"info", FFolder / "none.umod"}, 1, "tarnwick-cli: Cannot open file \"" + (FFolder / "none.umod") +
                                                 "\". No such file or directory\n"},
        {{}, 2, "tarnwick-cli: no command given (see tarnwick-cli --help)\n"},
        {{"unpack", FArchive}, 2, "tarnwick-cli: unknown command 'unpack' (see tarnwick-cli --help)\n"},
        {{"list"}, 2, "tarnwick-cli: list takes 1 argument (see tarnwick-cli --help)\n"},
        {{"cat", FArchive, "a", "b"}, 2, "tarnwick-cli: cat takes 2 arguments (see tarnwick-cli --help)\n"},
        {{"check", FArchive, "--json"}, 2, "tarnwick-cli: option --json does not go with check (see tarnwick-cli --help)\n"},
    };
    for (const ErrorCase& c : cases) {
        const TRun run = Cli(c.arguments);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.out, "");
    }
}

TEST_F(CliTool, ExtractsAllOrTheNamedEntries) {
    const std::string out = FFolder / "out";
    std::filesystem::create_directories(out);
    const TRun all = Cli({"extract", FArchive, out, "--no-manifest", "--log"});
    EXPECT_EQ(all.status, 0);
    EXPECT_EQ(all.out, "Maps\\Caf\xC3\xA9.unr\nHelp\\Read Me.txt\n");
    EXPECT_EQ(TreeListing(out), "Help/\nHelp/Read Me.txt\nMaps/\nMaps/Caf\xE9.unr\nTarnwickLog.twlog\n");

    const std::string some = FFolder / "some";
    std::filesystem::create_directories(some);
    const TRun named = Cli({"extract", FArchive, some, "HELP\\read me.txt", "system\\manifest.ini", "--quiet"});
    EXPECT_EQ(named.status, 0);
    EXPECT_EQ(named.out, "");
    EXPECT_EQ(TreeListing(some), "Help/\nHelp/Read Me.txt\nSystem/\nSystem/Manifest.ini\n");
}

TEST_F(CliTool, ExtractNeedsAnExistingDestination) {
    const TRun run = Cli({"extract", FArchive, FFolder / "missing"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "tarnwick-cli: Destination folder does not exist.\n");
    EXPECT_FALSE(PathExists(FFolder / "missing"));
}

TEST_F(CliTool, ShowsTheTreeAndAFoldersFilesAsTheWindowDoes) {
    EXPECT_EQ(Cli({"tree", FArchive}).out, "Pack.umod\n  Help\n  Maps\n  System\n");
    EXPECT_EQ(Cli({"ls", FArchive, "system"}).out,
              "Manifest.ini\tSystem\t13 Byte\nManifest.int\tSystem\t72 Byte\n");
    EXPECT_EQ(Cli({"ls", FArchive, ""}).out, "");
}

TEST_F(CliTool, AnswersHelpAndVersion) {
    const TRun help = Cli({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_THAT(help.out, HasSubstr("check ARCHIVE"));
    EXPECT_THAT(Cli({"--version"}).out, StartsWith("tarnwick-cli "));
}

}  // namespace
