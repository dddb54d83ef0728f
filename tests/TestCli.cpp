// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "CliRun.h"
#include "TestHelpers.h"
#include "cli/mCli.h"
#include "fixtures/FakeWine.h"
#include "fixtures/UmodWriter.h"
#include "platform/FileSystemPath.h"
#include "platform/ProfileFile.h"
#include "platform/ProgramFolder.h"
#include "platform/ProgramStarter.h"
#include "umod/mChecksum.h"

#ifdef _WIN32
#include "fixtures/TestRegistryKey.h"
#include "platform/SystemRegistry.h"
#include "platform/windows/Win32.h"
#endif

#include <algorithm>
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

// Tests the command-line tool as a user meets it: Cli runs it with a list of arguments and gives
// back the exit status and what went to the output and the error stream. CliTool does this on an
// archive of four entries, or on odd and damaged ones that a test writes itself. CliGames sets up
// installed games, in a registry key on Windows and in a Wine prefix elsewhere, and records how
// their setup program is started. The playlist and shell-entry commands follow with folders of
// their own. The program folder and the registry root are shared by the whole process, so tests
// that set them put them back afterwards.
class CliTool : public ::testing::Test {
protected:
    void SetUp() override {
        TUmodWriter writer;
        writer.Add("System\\Manifest.int", ManifestText({"LocalProduct=Pack \"One\"", "Logo=Help\\L.bmp",
                                                        "ProductURL=https://x.example"}));
        writer.Add("System\\Manifest.ini", ManifestText({"Version=2.1"}));
        // Stored with the single byte E9, the é of Windows-1252; in the tool's output the name
        // appears in UTF-8 as C3 A9.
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
    // Index, size and name, separated by tabs. The 13 bytes of Manifest.ini are the 11 characters
    // of Version=2.1 and two for the line end.
    EXPECT_EQ(run.out,
              "0\t72\tSystem\\Manifest.int\n1\t13\tSystem\\Manifest.ini\n2\t8\tMaps\\Caf\xC3\xA9.unr\n"
              "3\t18\tHelp\\Read Me.txt\n");
    const TRun json = Cli({"list", "--json", FArchive});
    // Backslashes are doubled in JSON, so the name shows two of them, and four in this literal.
    EXPECT_THAT(json.out, StartsWith("[\n {\"index\": 0, \"size\": 72, \"name\": \"System\\\\Manifest.int\"},"));
    EXPECT_THAT(json.out, HasSubstr("{\"index\": 2, \"size\": 8, \"name\": \"Maps\\\\Caf\xC3\xA9.unr\"}"));
}

TEST_F(CliTool, ShowsTheManifestAndTheFile) {
    const TRun run = Cli({"info", FArchive});
    EXPECT_EQ(run.status, 0);
    // The fields come in a fixed order, not in that of the manifest, and a missing one such as
    // Developer is printed empty. Version comes from Manifest.ini, the other values from
    // Manifest.int.
    EXPECT_EQ(run.out,
              "LocalProduct=Pack \"One\"\nProductURL=https://x.example\nDeveloper=\nDeveloperURL=\n"
              "Logo=Help\\L.bmp\nVersion=2.1\nFile=Pack.umod\nSize=" +
                  std::to_string(ReadBytes(FArchive).size()) + "\nEntries=4\n");
    // An option may also follow the archive.
    const TRun json = Cli({"info", FArchive, "--json"});
    EXPECT_THAT(json.out, HasSubstr("\"LocalProduct\": \"Pack \\\"One\\\"\""));
    EXPECT_THAT(json.out, HasSubstr("\"Entries\": 4\n}"));
}

TEST_F(CliTool, CatFindsANameAsExtractDoes) {
    EXPECT_EQ(Cli({"cat", FArchive, "Help\\Read Me.txt"}).out, "line one\nline two\n");
    EXPECT_EQ(Cli({"cat", FArchive, "Maps\\Caf\xC3\xA9.unr"}).out, "map data");  // as shown
    EXPECT_EQ(Cli({"cat", FArchive, "Maps\\Caf\xE9.unr"}).out, "map data");      // as stored
    EXPECT_EQ(Cli({"cat", FArchive, "help\\read me.TXT"}).out, "line one\nline two\n");
    EXPECT_EQ(Cli({"cat", FArchive, "help/Read Me.txt"}).out, "line one\nline two\n");
    // Another letter case, a slash and the UTF-8 form at once; the é itself is the same letter as
    // in the archive.
    EXPECT_EQ(Cli({"cat", FArchive, "MAPS/CAF\xC3\xA9.UNR"}).out, "map data");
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
    // A lies at 0 to 3 and B now at 2 to 5, so B overlaps it.
    const TRun run = Cli({"check", FFolder / "bad.umod"});
    EXPECT_EQ(run.status, 1);
    // Entries outside the file come first and overlaps after them, which puts entry 1 behind entry
    // 4. The problems go to the output, not to the error stream, with status 1.
    EXPECT_EQ(run.out,
              "2\tC\tdata lie outside the file\n4\tE\tdata lie outside the file\n"
              "1\tB\tdata overlap entry 0 (A)\n");
}

// One bit changed inside an entry: the archive still opens, and only its
// checksum tells.
TEST_F(CliTool, CheckReportsAChecksumThatTheBytesDoNotGive) {
    EXPECT_EQ(Cli({"check", FArchive}).out, "No problems found in 4 entries.\n");
    std::string bytes = ReadBytes(FArchive);
    // The checksum covers everything except the last 20 bytes. The lambda refers to bytes, so
    // calling it again after the change gives the new checksum.
    const auto covered = [&] { return Crc32(std::string_view(bytes).substr(0, bytes.size() - 20)); };
    // Taken before the change, this is also the checksum that the archive stores.
    const uint32_t stored = covered();
    // Turns the first a of "map data" into the character one bit away and leaves the length alone,
    // so the directory still fits.
    bytes[bytes.find("map data") + 1] ^= 0x01;
    WriteBytes(FFolder / "damaged.umod", bytes);
    const TRun run = Cli({"check", FFolder / "damaged.umod"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "checksum mismatch: stored " + ChecksumText(stored) + ", computed " + ChecksumText(covered()) + "\n");
    EXPECT_EQ(Cli({"list", FFolder / "damaged.umod"}).status, 0);
}

// Arguments with the exact text and status that they must lead to.
struct ErrorCase {
    std::vector<std::string> arguments;
    int status;
    std::string err;
};

TEST_F(CliTool, ReportsErrorsOnOneLine) {
    WriteBytes(FFolder / "not.umod", std::string(40, 'x'));
    // Status 1 stands for a command that failed at its work, status 2 for a command line that
    // makes no sense; the latter also points to --help.
    std::vector<ErrorCase> cases = {
        {{"list", FFolder / "not.umod"}, 1, "tarnwick-cli: File is not an UMOD.\n"},
        {{"info", FFolder / "none.umod"}, 1, "tarnwick-cli: Cannot open file \"" + (FFolder / "none.umod") +
                                                 "\". No such file or directory\n"},
        {{}, 2, "tarnwick-cli: no command given (see tarnwick-cli --help)\n"},
        {{"unpack", FArchive}, 2, "tarnwick-cli: unknown command 'unpack' (see tarnwick-cli --help)\n"},
        {{"list"}, 2, "tarnwick-cli: list takes 1 argument (see tarnwick-cli --help)\n"},
        {{"cat", FArchive, "a", "b"}, 2, "tarnwick-cli: cat takes 2 arguments (see tarnwick-cli --help)\n"},
        {{"check", FArchive, "--json"}, 2, "tarnwick-cli: option --json does not go with check (see tarnwick-cli --help)\n"},
    };
#ifndef _WIN32
    // Opening a pipe for reading would wait for a writer, and the test would hang; the tool has to
    // refuse it as no regular file.
    ASSERT_EQ(::mkfifo((FFolder / "fifo.umod").c_str(), 0600), 0);
    cases.push_back({{"list", FFolder / "fifo.umod"}, 1,
                     "tarnwick-cli: Cannot open file \"" + (FFolder / "fifo.umod") + "\". Not a regular file\n"});
#endif
    for (const ErrorCase& c : cases) {
        const TRun run = Cli(c.arguments);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.err, c.err);
        // An error leaves the output empty, so a script that reads it does not take a message for
        // data.
        EXPECT_EQ(run.out, "");
    }
}

TEST_F(CliTool, ExtractsAllOrTheNamedEntries) {
    const std::string out = FFolder / "out";
    std::filesystem::create_directories(out);
    const TRun all = Cli({"extract", FArchive, out, "--no-manifest", "--log"});
    EXPECT_EQ(all.status, 0);
    // The entries written are printed by their names in the archive, with backslashes; the two
    // manifests are missing because of --no-manifest.
    EXPECT_EQ(all.out, "Maps\\Caf\xC3\xA9.unr\nHelp\\Read Me.txt\n");
#ifdef _WIN32
    // Windows names are Unicode: the stored Windows-1252 name arrives as it reads.
    const std::string cafe = "Caf\xC3\xA9.unr";
#else
    const std::string cafe = "Caf\xE9.unr";  // Linux keeps the stored bytes
#endif
    EXPECT_EQ(TreeListing(out), "Help/\nHelp/Read Me.txt\nMaps/\nMaps/" + cafe + "\nTarnwickLog.twlog\n");

    const std::string some = FFolder / "some";
    std::filesystem::create_directories(some);
    // Names are found in any letter case, but the files get the spelling of the archive. A
    // manifest asked for by name is extracted like any other entry.
    const TRun named = Cli({"extract", FArchive, some, "HELP\\read me.txt", "system\\manifest.ini", "--quiet"});
    EXPECT_EQ(named.status, 0);
    EXPECT_EQ(named.out, "");
    EXPECT_EQ(TreeListing(some), "Help/\nHelp/Read Me.txt\nSystem/\nSystem/Manifest.ini\n");
}

// Nothing is written when one of the names matches no entry.
TEST_F(CliTool, NamesAndFoldersThatMatchNothingFailWithAMessage) {
    const std::string out = FFolder / "out";
    std::filesystem::create_directories(out);
    // In the second case the first name does exist, so the empty folder at the end shows that the
    // names are looked up before anything is written. Sys is just the beginning of System, and a
    // folder has to match by its whole name.
    const ErrorCase cases[] = {
        {{"cat", FArchive, "Help\\Missing.txt"}, 1,
         "tarnwick-cli: The archive holds no entry named \"Help\\Missing.txt\".\n"},
        {{"extract", FArchive, out, "help/read me.txt", "Maps\\Missing.unr"}, 1,
         "tarnwick-cli: The archive holds no entry named \"Maps\\Missing.unr\".\n"},
        {{"ls", FArchive, "Textures"}, 1, "tarnwick-cli: The archive holds no folder named \"Textures\".\n"},
        {{"ls", FArchive, "Sys"}, 1, "tarnwick-cli: The archive holds no folder named \"Sys\".\n"},
    };
    for (const ErrorCase& c : cases) {
        const TRun run = Cli(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments[0];
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.out, "");
    }
    EXPECT_EQ(TreeListing(out), "");
}

// Names that still begin with a backslash once the first is dropped are
// extracted, and a folder of the tree without files lists nothing.
TEST_F(CliTool, ExtractsEveryNamedEntryAndListsFoldersOfFolders) {
    const std::string odd = FFolder / "Odd.umod";
    TUmodWriter writer;
    // The first name begins with two backslashes, of which one is dropped; the second has a space
    // before its backslash, and loses the space.
    writer.Add("\\\\x.y", "x").Add(" \\y.z", "y").Add("Maps\\Sub\\A.unr", "a").Add("Docs\\License", "l");
    writer.Save(odd);
    const std::string out = FFolder / "out";
    std::filesystem::create_directories(out);
    const TRun run = Cli({"extract", odd, out, "\\x.y", "\\Y.Z"});
    EXPECT_EQ(run.status, 0);
    // Printed with the backslash that is left, while the files themselves are written as x.y and
    // y.z.
    EXPECT_EQ(run.out, "\\x.y\n\\y.z\n");
    EXPECT_EQ(TreeListing(out), "x.y\ny.z\n");
    // Maps holds nothing but the folder Sub. License has no dot, and its path can be listed as a
    // folder too. Both give status 0 and no rows, unlike an unknown folder, which is an error.
    for (const char* folder : {"maps", "DOCS\\license"}) {
        const TRun listed = Cli({"ls", odd, folder});
        EXPECT_EQ(listed.status, 0) << folder;
        EXPECT_EQ(listed.out, "");
    }
}

// A name left with a leading backslash once the first is dropped is listed
// at the top without it, and found by that name too.
TEST_F(CliTool, ExtractAndCatTakeEveryNameThatLsShows) {
    const std::string odd = FFolder / "Odd.umod";
    TUmodWriter().Add("\\\\x.y", "x").Add(" \\y.z", "y").Add("Maps\\A.unr", "a").Save(odd);
    const std::string out = FFolder / "out";
    std::filesystem::create_directories(out);
    // The top of the archive and one folder, so that rows with and without a folder column occur.
    for (const char* folder : {"", "maps"}) {
        const TRun listed = Cli({"ls", odd, folder});
        ASSERT_EQ(listed.status, 0);
        std::istringstream rows(listed.out);
        for (std::string row; std::getline(rows, row);) {
            const std::string caption = row.substr(0, row.find('\t'));
            // The text between the two tabs. In "A.unr, Maps, 1 Byte" the caption is 5 long, so
            // the folder starts at 6 and the second tab is at 10: 10 - 5 - 1 = 4 characters,
            // "Maps".
            const std::string rowFolder = row.substr(caption.size() + 1, row.find('\t', caption.size() + 1) - caption.size() - 1);
            // Joined as a user would do it from what is shown; a file at the top has no folder,
            // and a backslash in front of it would be one too many.
            const std::string name = rowFolder.empty() ? caption : rowFolder + "\\" + caption;
            EXPECT_EQ(Cli({"extract", odd, out, name, "--quiet"}).status, 0) << name;
            EXPECT_EQ(Cli({"cat", odd, name}).status, 0) << name;
        }
    }
    EXPECT_EQ(Cli({"ls", odd, ""}).out, "x.y\t\t1 Byte\ny.z\t\t1 Byte\n");
    EXPECT_EQ(TreeListing(out), "Maps/\nMaps/A.unr\nx.y\ny.z\n");
    EXPECT_EQ(Cli({"cat", odd, "X.Y"}).out, "x");
}

// Names outside the ANSI code page reach the file system whole on Windows too.
TEST_F(CliTool, TakesArchivesOfAnyName) {
    const std::string greek = FFolder / "\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac";
    fs::create_directories(FileSystemPath(greek));
    const std::string archive = greek + "/\u0391\u03c1\u03c7\u03b5\u03af\u03bf.umod";
    // A copy of the ordinary archive, so that just its path differs.
    WriteBytes(archive, ReadBytes(FArchive));
    const TRun info = Cli({"info", archive});
    EXPECT_EQ(info.status, 0) << info.err;
    EXPECT_THAT(info.out, HasSubstr("\nFile=\u0391\u03c1\u03c7\u03b5\u03af\u03bf.umod\n"));
    EXPECT_THAT(Cli({"tree", archive}).out, StartsWith("\u0391\u03c1\u03c7\u03b5\u03af\u03bf.umod\n"));
}

// One entry of 70,000 backslashes is 70,000 nested folders without names.
// Their lines stop growing 40 levels down and show their level instead.
TEST_F(CliTool, TreePrintsAnyDepthInALineAFolder) {
    const std::string deep = FFolder / "Deep.umod";
    TUmodWriter().Add(std::string(70000, '\\'), "").Save(deep);
    const TRun run = Cli({"tree", deep});
    EXPECT_EQ(run.status, 0);
    // One line for the archive and one for each of the 70,000 folders.
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 70001);
    // With two more spaces at each level, the indentation alone would come to 70,000 times 70,001
    // bytes, about 4.9 GB. Capped at 80 spaces and the level, the longest line is 89 bytes.
    EXPECT_LT(run.out.size(), 70001u * 100);
    EXPECT_THAT(run.out, StartsWith("Deep.umod\n  \n    \n"));
    // Level 40 is the last that is shown by its indentation alone; level 41 keeps the 80 spaces
    // and adds its number.
    EXPECT_THAT(run.out, HasSubstr("\n" + std::string(80, ' ') + "\n" + std::string(80, ' ') + "[41] \n"));
    EXPECT_THAT(run.out, EndsWith(std::string(80, ' ') + "[70000] \n"));
}

// A hostile archive's names and manifest reach the terminal as text, never
// as escape sequences that would act on it.
TEST_F(CliTool, ShowsControlCharactersOfAnArchiveAsTheirPictures) {
    const std::string hostile = FFolder / "Hostile.umod";
    TUmodWriter()
        .Add("System\\Manifest.int", ManifestText({"LocalProduct=\x1B[2JPack"}))
        .Add("Maps\x1B]0;x\x07\\A\tB.unr", "map")
        .Save(hostile);
    // The Unicode pictures of the control characters, at U+2400 plus the code: escape, 1B, becomes
    // U+241B.
    const std::string escape = "\xE2\x90\x9B", bell = "\xE2\x90\x87", tab = "\xE2\x90\x89";
    // The folder given to ls holds the raw characters, as the archive does, and must be found by
    // them although it is shown with pictures.
    for (const std::vector<std::string>& command : std::vector<std::vector<std::string>>{
             {"list", hostile}, {"info", hostile}, {"tree", hostile}, {"ls", hostile, "Maps\x1B]0;x\x07"}}) {
        const TRun run = Cli(command);
        EXPECT_EQ(run.status, 0) << command[0] << run.err;
        EXPECT_EQ(run.out.find('\x1B'), std::string::npos) << command[0];
        EXPECT_EQ(run.out.find('\x07'), std::string::npos) << command[0];
        EXPECT_THAT(run.out, HasSubstr(escape)) << command[0];
    }
    // The tab in the file's name becomes a picture as well; left raw, it would look like one more
    // column.
    EXPECT_THAT(Cli({"list", hostile}).out, HasSubstr("1\t3\tMaps" + escape + "]0;x" + bell + "\\A" + tab + "B.unr\n"));
    EXPECT_THAT(Cli({"info", hostile}).out, HasSubstr("LocalProduct=" + escape + "[2JPack\n"));

    TUmodWriter damaged;
    damaged.Add("A\x1B[2J", "aaaa").Add("B\x07", "bbbb");
    // Makes B overlap A, because the names of both entries appear in that message.
    damaged.Entry(1).Offset = 2;
    damaged.Save(FFolder / "damaged.umod");
    EXPECT_EQ(Cli({"check", FFolder / "damaged.umod"}).out,
              "1\tB" + bell + "\tdata overlap entry 0 (A" + escape + "[2J)\n");
}

TEST_F(CliTool, ExtractNeedsAnExistingDestination) {
    const TRun run = Cli({"extract", FArchive, FFolder / "missing"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "tarnwick-cli: Destination folder does not exist.\n");
    // The folder must not be created on the way to the error.
    EXPECT_FALSE(PathExists(FFolder / "missing"));
}

TEST_F(CliTool, ExtractRefusesOverlappingEntriesUnlessForced) {
    TUmodWriter writer;
    writer.Add("A", "aaaa").Add("B", "");
    // B is given the four bytes of A. The host of the tool refuses such a run, and its message
    // ends with the option that allows it.
    writer.Entry(1).Offset = 0;
    writer.Entry(1).Size = 4;
    writer.Save(FFolder / "overlap.umod");
    const std::string out = FFolder / "out";
    std::filesystem::create_directories(out);

    const TRun refused = Cli({"extract", FFolder / "overlap.umod", out});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "tarnwick-cli: An entry of the archive shares its data with another (\"B\" with \"A\"). "
                           "Extracting them could write far more than the archive holds, so nothing was extracted. "
                           "Use --force to extract them anyway.\n");
    EXPECT_EQ(TreeListing(out), "");

    const TRun forced = Cli({"extract", FFolder / "overlap.umod", out, "--force"});
    EXPECT_EQ(forced.status, 0);
    EXPECT_EQ(TreeListing(out), "A\nB\n");
    EXPECT_THAT(Cli({"--help"}).out, HasSubstr("--force"));
}

TEST_F(CliTool, ShowsTheTreeAndAFoldersFilesAsTheWindowDoes) {
    // The tree shows folders alone, sorted by name and not in the order of the entries.
    EXPECT_EQ(Cli({"tree", FArchive}).out, "Pack.umod\n  Help\n  Maps\n  System\n");
    EXPECT_EQ(Cli({"ls", FArchive, "system"}).out,
              "Manifest.ini\tSystem\t13 Byte\nManifest.int\tSystem\t72 Byte\n");
    // The archive has no files at its top, so the list is empty.
    EXPECT_EQ(Cli({"ls", FArchive, ""}).out, "");
}

TEST_F(CliTool, AnswersHelpAndVersion) {
    const TRun help = Cli({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_THAT(help.out, HasSubstr("check ARCHIVE"));
    EXPECT_THAT(Cli({"--version"}).out, StartsWith("tarnwick-cli "));
}

#ifdef _WIN32
// Two games in the registry (a key of the tests' own standing for
// HKEY_LOCAL_MACHINE), one with a recording setup program.
class CliGames : public ::testing::Test {
protected:
    void SetUp() override {
        // From here on the games are looked for below the tests' key, and the computer's own games
        // do not show.
        SetGameRegistryRoot(FKey.Root());
        // One game is entered under Wow6432Node, where 32-bit programs land on 64-bit Windows, and
        // one directly; both places must be read.
        FKey.SetString("Software\\Wow6432Node\\Unreal Technology\\Installed Apps\\UT2004", "Folder", FGame);
        FKey.SetString("Software\\Unreal Technology\\Installed Apps\\Deus \"Ex\"", "Folder", "C:\\Deus Ex");
        WriteRecordingProgram(FGame + "\\System\\Setup.exe", FRecord);
    }
    // The empty root goes back to the real one, as the setting would otherwise reach the tests
    // that run later.
    void TearDown() override { SetGameRegistryRoot(""); }

    TTestRegistryKey FKey;
    TTestFolder FFolder;
    const std::string FGame = FullPath(FFolder / "UT2004");
    const std::string FRecord = FFolder / "record.txt";
};

TEST_F(CliGames, GamesListsWhatFindGamesFinds) {
    const TRun run = Cli({"games"});
    EXPECT_EQ(run.status, 0);
    // Name, folder and Wine prefix; the last column is there on Windows too, but empty.
    EXPECT_EQ(run.out, "UT2004\t" + FGame + "\t\nDeus \"Ex\"\tC:\\Deus Ex\t\n");
    EXPECT_THAT(Cli({"games", "--json"}).out, HasSubstr("{\"Name\": \"Deus \\\"Ex\\\"\", \"Folder\": \"C:\\\\Deus Ex\", \"Prefix\": \"\"}"));
}

TEST_F(CliGames, GamesPrintsTheGamesBeforeARegistryReadError) {
    // A number where a text is expected. The games found before it are still printed, and the
    // error follows with status 1.
    FKey.SetValue("Software\\Unreal Technology\\Installed Apps\\Z", "Folder", REG_DWORD, std::string("\1\0\0\0", 4));
    const TRun run = Cli({"games"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "UT2004\t" + FGame + "\t\nDeus \"Ex\"\tC:\\Deus Ex\t\n");
    EXPECT_EQ(run.err, "tarnwick-cli: Invalid data type for 'Folder'\n");
}

TEST_F(CliGames, ProductsListsTheManifestsGroups) {
    WriteBytes(FGame + "\\System\\Manifest.ini", "[Setup]\r\nMasterProduct=UT2004\r\nGroup=UT2004\r\nGroup=My Mod\r\n");
    EXPECT_EQ(Cli({"products", FGame}).out, "UT2004\nMy Mod\n");
}

TEST_F(CliGames, InstallAndUninstallStartTheSetupProgramDirectly) {
    // Quotes and a backslash before a quote are the hard cases of Windows argument quoting: the
    // program has to receive the name exactly as it is here.
    const std::string archive = FullPath(FFolder / "My \"Mod\" \\\".umod");
    const TRun install = Cli({"install", archive, FGame});
    EXPECT_EQ(install.status, 0);
    EXPECT_EQ(install.out, "\"" + FGame + "\\System\\Setup.exe\" install \"" + archive + "\"\n");
    EXPECT_THAT(LinesWrittenBy(FRecord), ElementsAre(FGame + "\\System\\Setup.exe", "install", archive, "TARNWICK_PROBE="));

    // Both runs use the same record, so the mark of the first one is removed before the second
    // starts.
    fs::remove(FileSystemPath(FRecord + ".done"));
    // The spaces around the product's name are trimmed before it is passed on.
    const TRun uninstall = Cli({"uninstall", FGame, " My Mod ", "--wait"});
    EXPECT_EQ(uninstall.status, 0);
    EXPECT_THAT(LinesWrittenBy(FRecord), ElementsAre(FGame + "\\System\\setup.exe", "uninstall", "My Mod", "TARNWICK_PROBE="));
}

TEST_F(CliGames, WaitPassesOnTheExitStatus) {
    WriteRecordingProgram(FGame + "\\System\\Setup.exe", FRecord, 7);
    EXPECT_EQ(Cli({"install", "--wait", FFolder / "a.umod", FGame}).status, 7);
}

TEST_F(CliGames, AMissingSetupProgramIsAnError) {
    const TRun run = Cli({"install", FFolder / "a.umod", "C:\\Nothing"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "tarnwick-cli: No setup program at C:\\Nothing\\System\\Setup.exe\n");
}
#else
// A Wine prefix with two games as $WINEPREFIX, a home without Steam, and a
// game folder with a recording setup program.
class CliGames : public ::testing::Test {
protected:
    void SetUp() override {
        // Lines of a Wine registry file, in which backslashes and quotes are escaped; in C++ they
        // are escaped once more, hence four backslashes for one.
        MakeWinePrefix(FPrefix, {
            "[Software\\\\Wow6432Node\\\\Unreal Technology\\\\Installed Apps\\\\UT2004] 0",
            "\"Folder\"=\"C:\\\\UT2004\"",
            "[Software\\\\Unreal Technology\\\\Installed Apps\\\\Deus \\\"Ex\\\"] 0",
            "\"Folder\"=\"C:\\\\Deus Ex\"",
        });
        WriteRecordingProgram(FPrefix + "/drive_c/UT2004/System/Setup.exe", FRecord);
    }

    TTestFolder FFolder;
    const std::string FPrefix = FFolder / "prefix";
    const std::string FRecord = FFolder / "record.txt";
    // Points to a folder that is not there, so that no games from the real home directory join the
    // list.
    TScopedEnvironment FHome{"HOME", (FFolder / "home").c_str()};
    // Uses FPrefix, which has to be declared before it.
    TScopedEnvironment FWinePrefix{"WINEPREFIX", FPrefix.c_str()};
};

TEST_F(CliGames, GamesListsWhatFindGamesFinds) {
    const TRun run = Cli({"games"});
    EXPECT_EQ(run.status, 0);
    // The folder is given as the game knows it, with its drive letter, and the third column tells
    // which prefix that drive belongs to.
    EXPECT_EQ(run.out, "UT2004\tC:\\UT2004\t" + FPrefix + "\nDeus \"Ex\"\tC:\\Deus Ex\t" + FPrefix + "\n");
    const TRun json = Cli({"games", "--json"});
    EXPECT_EQ(json.out, "[\n {\"Name\": \"UT2004\", \"Folder\": \"C:\\\\UT2004\", \"Prefix\": \"" + FPrefix +
                            "\"},\n {\"Name\": \"Deus \\\"Ex\\\"\", \"Folder\": \"C:\\\\Deus Ex\", \"Prefix\": \"" +
                            FPrefix + "\"}\n]\n");

    // Finding no games is no error: the text form prints nothing, the JSON form an empty list, and
    // the status is 0.
    TScopedEnvironment nowhere("WINEPREFIX", (FFolder / "nowhere").c_str());
    EXPECT_EQ(Cli({"games"}).out, "");
    EXPECT_EQ(Cli({"games"}).status, 0);
    EXPECT_EQ(Cli({"games", "--json"}).out, "[]\n");
}

TEST_F(CliGames, GamesPrintsTheGamesBeforeARegistryReadError) {
    // The second game's folder is a number instead of a text. The first game must be printed
    // before the error ends the search.
    MakeWinePrefix(FFolder / "broken", {"[Software\\\\Unreal Technology\\\\Installed Apps\\\\A] 0", "\"Folder\"=\"C:\\\\A\"",
                                         "[Software\\\\Unreal Technology\\\\Installed Apps\\\\B] 0", "\"Folder\"=dword:1"});
    TScopedEnvironment broken("WINEPREFIX", (FFolder / "broken").c_str());
    const TRun run = Cli({"games"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "A\tC:\\A\t" + FFolder / "broken" + "\n");
    EXPECT_EQ(run.err, "tarnwick-cli: Invalid data type for 'Folder'\n");
}

TEST_F(CliGames, ProductsListsTheManifestsGroups) {
    const std::string manifest = FPrefix + "/drive_c/UT2004/System/Manifest.ini";
    WriteBytes(manifest, "[Setup]\r\nMasterProduct=UT2004\r\nGroup=UT2004\r\nGroup=My Mod\r\n");
    // The folder is accepted as a Windows path, in any letter case and looked up in the prefix, or
    // directly as a path of the host system.
    EXPECT_EQ(Cli({"products", "C:\\ut2004"}).out, "UT2004\nMy Mod\n");
    EXPECT_EQ(Cli({"products", FPrefix + "/drive_c/UT2004"}).out, "UT2004\nMy Mod\n");

    // Gives this one command the language files that come with the sources. The folder is reset
    // before the checks, so that a failing check cannot leave it set.
    SetProgramFolder(std::string(TARNWICK_SOURCE_DIR) + "/dist/");
    const TRun none = Cli({"products", FFolder / "no game"});
    SetProgramFolder("");
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.out, "");
    EXPECT_EQ(none.err, "tarnwick-cli: The game folder " + FFolder / "no game" + " does not exist.\n");

    // The product now stands before the [Setup] section instead of inside it, so the manifest
    // counts as malformed.
    WriteBytes(manifest, "MasterProduct=UT2004\r\n[Setup]\r\n");
    const TRun builtIn = Cli({"products", "C:\\UT2004"});
    EXPECT_EQ(builtIn.status, 1);
    // No program folder is set here, so the message is the text built into the program.
    EXPECT_EQ(builtIn.err, "tarnwick-cli: The game's System\\Manifest.ini is not in the expected form.\n");

    // The English text, whatever language the program shows.
    fs::create_directories(FFolder / "Languages");
    WriteBytes(FFolder / "Languages/English.lng", "[SomeStuff]\r\n43=Manifest in the wrong form.\r\n");
    SetProgramFolder(FFolder.Path());
    // Text 43 of English.lng now takes the place of the built-in one.
    EXPECT_EQ(Cli({"products", "C:\\UT2004"}).err, "tarnwick-cli: Manifest in the wrong form.\n");
    SetProgramFolder("");
}

TEST_F(CliGames, InstallAndUninstallStartTheSetupProgramAsTheWindowsDo) {
    const std::string archive = FFolder / "My \"Mod\".umod";
    const TRun install = Cli({"install", archive, "C:\\UT2004"});
    EXPECT_EQ(install.status, 0);
    // The line printed shows the Windows path of the program and the archive's name as it is, with
    // its inner quotes not escaped.
    EXPECT_EQ(install.out, "\"C:\\UT2004\\System\\Setup.exe\" install \"" + archive + "\"\n");
    // What is really started is the file behind the drive letter, reached through the prefix's
    // dosdevices folder. The archive arrives as one argument with its quotes, and the prefix is
    // passed on in the environment.
    EXPECT_THAT(LinesWrittenBy(FRecord), ElementsAre(FPrefix + "/dosdevices/c:/UT2004/System/Setup.exe", "install",
                                                     archive, "WINEPREFIX=" + FPrefix));

    fs::remove(FRecord + ".done");
    // A space before and a tab after the folder, and spaces around the product, are trimmed.
    const TRun uninstall = Cli({"uninstall", " C:\\UT2004\t", " My Mod ", "--wait"});
    EXPECT_EQ(uninstall.status, 0);
    // The command says setup.exe in lower case, while the file in the prefix is Setup.exe; on a
    // file system that tells the two apart, the name has to be matched in any case, as the record
    // below shows.
    EXPECT_EQ(uninstall.out, "\"C:\\UT2004\\System\\setup.exe\" uninstall \"My Mod\"\n");
    EXPECT_THAT(LinesWrittenBy(FRecord), ElementsAre(FPrefix + "/dosdevices/c:/UT2004/System/Setup.exe",
                                                     "uninstall", "My Mod", "WINEPREFIX=" + FPrefix));
}

TEST_F(CliGames, WaitPassesOnTheExitStatus) {
    const std::string program = FFolder / "Native Game/System/Setup.exe";
    fs::create_directories(FFolder / "Native Game/System");
    // A shell script in the place of the setup program; --wait has to hand its status 7 on as the
    // tool's own.
    WriteBytes(program, "#!/bin/sh\nexit 7\n");
    // The script is started directly, so it needs the right to be executed.
    fs::permissions(program, fs::perms::owner_all);
    EXPECT_EQ(Cli({"install", "--wait", FFolder / "a.umod", FFolder / "Native Game"}).status, 7);
}

TEST_F(CliGames, AMissingSetupProgramIsAnError) {
    // The message gives the path that was tried on the host system, not the Windows path from the
    // command line.
    const std::string missing = FPrefix + "/dosdevices/c:/Nothing/System/Setup.exe";
    const TRun run = Cli({"install", FFolder / "a.umod", "C:\\Nothing"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "tarnwick-cli: No setup program at " + missing + "\n");

    // MZ are the first two bytes of a Windows program, which cannot be run here without Wine.
    WriteBytes(FPrefix + "/drive_c/UT2004/System/Setup.exe", "MZ a Windows program");
    // Leads to a folder that does not exist, so Wine is not found even on a computer that has it.
    TScopedEnvironment noWine("PATH", (FFolder / "empty").c_str());
    EXPECT_EQ(Cli({"uninstall", "C:\\UT2004", "X"}).err,
              "tarnwick-cli: wine, needed for " + FPrefix + "/dosdevices/c:/UT2004/System/Setup.exe" +
                  ", was not found on PATH\n");
}

#endif

TEST(CliPlaylist, PrintsTheFilesOrAllThreeListsInJson) {
    TTestFolder folder;
    // The second entry has neither title nor length, and the first has a relative path with a
    // backslash.
    WriteBytes(folder / "list.pls",
               "[playlist]\nNumberOfEntries=2\nFile1=sub\\a.mp3\nTitle1=Song \"A\"\nLength1=61\n"
               "File2=http://r.example/live\n");
    const TRun run = Cli({"playlist", folder / "list.pls"});
    EXPECT_EQ(run.status, 0);
    // The relative path is resolved against the playlist's folder and gets slashes; the address
    // stays as it is.
    EXPECT_EQ(run.out, folder / "sub/a.mp3" + "\nhttp://r.example/live\n");
    const TRun json = Cli({"playlist", "--json", folder / "list.pls"});
    // The missing title is filled in from the last part of the address, "live", and the missing
    // length with 0, so the three lists stay equally long.
    EXPECT_EQ(json.out, "{\n \"Files\": [\"" + folder / "sub/a.mp3" +
                            "\", \"http://r.example/live\"],\n \"Titles\": [\"Song \\\"A\\\"\", \"live\"],\n"
                            " \"Lengths\": [\"61\", \"0\"]\n}\n");

    // The extension is recognised in capitals too, and the last line needs no line end.
    WriteBytes(folder / "list.M3U", "#EXTM3U\nb.ogg");
    EXPECT_EQ(Cli({"playlist", folder / "list.M3U"}).out, folder / "b.ogg" + "\n");
    const TRun missing = Cli({"playlist", folder / "missing.m3u"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_THAT(missing.err, HasSubstr("Cannot open file"));
    EXPECT_EQ(Cli({"playlist", folder / "list.txt"}).status, 1);
    // A missing argument is a mistake in the command line, hence status 2 and not 1.
    EXPECT_EQ(Cli({"playlist"}).status, 2);
}

// Control characters of a playlist reach no terminal raw, and a playlist in
// a folder outside the ANSI code page is read on Windows too.
TEST(CliPlaylist, ShowsControlCharactersAsTheirPicturesWhateverTheFolder) {
    TTestFolder folder;
    const std::string greek = folder / "\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac";
    fs::create_directories(FileSystemPath(greek));
    WriteBytes(greek + "/list.m3u", "#EXTM3U\nbe\x07ll.ogg\na\x1b[2Jb.mp3\n");
    const TRun run = Cli({"playlist", greek + "/list.m3u"});
    EXPECT_EQ(run.status, 0) << run.err;
    // The text form shows the pictures of the control characters in place of the characters.
    EXPECT_EQ(run.out, greek + "/be\u2407ll.ogg\n" + greek + "/a\u241b[2Jb.mp3\n");
    const TRun json = Cli({"playlist", "--json", greek + "/list.m3u"});
    // JSON has its own escapes for them, so a program reading the list gets the real names back,
    // which the pictures would not allow.
    EXPECT_THAT(json.out, HasSubstr("/be\\u0007ll.ogg\", \"" + greek + "/a\\u001b[2Jb.mp3\"]"));
}

// A program folder with the program, its settings and two languages, and a
// data folder of its own for the file managers' entries.
class CliShellEntry : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(FFolder / "Languages");
        WriteBytes(FFolder / "Languages/English.lng", "[SomeStuff]\r\n20=Open with Tarnwick\r\n");
        // The literal is split after B6 because the f that follows is a hexadecimal digit and
        // would be read as part of the escape.
        WriteBytes(FFolder / "Languages/German.lng", "[SomeStuff]\r\n20=Mit Tarnwick \xC3\xB6" "ffnen\r\n");
        // A language file that has the section but not text 20, the menu text.
        WriteBytes(FFolder / "Languages/Empty.lng", "[SomeStuff]\r\n21=Unreal Modules\r\n");
        WriteBytes(FFolder / "Tarnwick.ini", "[Main]\r\nLanguage=English\r\nShell=False\r\n");
        // Has to exist, since an entry is refused when there is no program for it to start.
        WriteBytes(FFolder / "tarnwick", "#!/bin/sh\n");
        SetProgramFolder(FFolder.Path());
    }
    void TearDown() override {
        SetProgramFolder("");
    }
    // Reads the file afresh at each call, so it shows what the command has stored.
    std::string Shell() const { return TProfileFile(FFolder / "Tarnwick.ini").ReadString("Main", "Shell"); }
    // The file's name carries the bytes of the menu text in hexadecimal, so each language has an
    // entry of its own: "Open" begins with 4f70656e.
    std::string Entry(const std::string& folder, const std::string& hex) const {
        return FData / (folder + "/tarnwick-shell-" + hex + ".desktop");
    }

    TTestFolder FFolder;
    TTestFolder FData;
    // Sends the entries into the test's folder instead of the user's own data folder.
    TScopedEnvironment FDataHome{"XDG_DATA_HOME", FData.Path().c_str()};
    const std::string FEnglish = "4f70656e2077697468205461726e7769636b";  // "Open with Tarnwick"
};

#ifdef _WIN32
TEST_F(CliShellEntry, IsRefusedOnWindowsLeavingTheSetting) {
    const TRun on = Cli({"shell-entry", "on"});
    EXPECT_EQ(on.status, 1);
    EXPECT_EQ(on.err, "tarnwick-cli: The file manager's entry is not available on Windows.\n");
    EXPECT_EQ(Shell(), "False");
    // Switching off succeeds even so: there is nothing to remove, and the setting is False
    // already.
    const TRun off = Cli({"shell-entry", "off"});
    EXPECT_EQ(off.status, 0) << off.err;
    EXPECT_EQ(off.out, "");
    EXPECT_EQ(Shell(), "False");
}
#else
TEST_F(CliShellEntry, OnRegistersThenStoresShellAndOffTheOtherWayRound) {
    const TRun on = Cli({"shell-entry", "on"});
    EXPECT_EQ(on.status, 0) << on.err;
    const std::string application = Entry("applications", FEnglish);
    const std::string serviceMenu = Entry("kio/servicemenus", FEnglish);
    // The files written are printed, the applications entry first and the service menu second.
    EXPECT_EQ(on.out, application + "\n" + serviceMenu + "\n");
    // The program's path is quoted, so a folder with spaces works, and %f is where the file
    // manager puts the file.
    EXPECT_THAT(ReadBytes(application), HasSubstr("\nName=Open with Tarnwick\nExec=\"" + FFolder / "tarnwick\" %f\n"));
    EXPECT_EQ(Shell(), "True");

    const TRun off = Cli({"shell-entry", "off"});
    EXPECT_EQ(off.status, 0) << off.err;
    // Off prints the files it removed, which are the same two.
    EXPECT_EQ(off.out, on.out);
    EXPECT_FALSE(PathExists(application));
    EXPECT_FALSE(PathExists(serviceMenu));
    EXPECT_EQ(Shell(), "False");
}

TEST_F(CliShellEntry, TakesTheTextOfTheLanguageNamed) {
    // "Mit Tarnwick öffnen" in hexadecimal; the ö is the two bytes c3 b6.
    const std::string german = Entry("applications", "4d6974205461726e7769636b20c3b666666e656e");
    // The option may stand before or after the word on.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"shell-entry", "on", "--language", "German"},
          std::vector<std::string>{"shell-entry", "--language", "German", "on"}}) {
        const TRun run = Cli(arguments);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_THAT(run.out, StartsWith(german + "\n"));
    }
    // The language named is used instead of the one in the settings, not in addition to it.
    EXPECT_FALSE(PathExists(Entry("applications", FEnglish)));
    // Off under English leaves the German entry, as the options do.
    EXPECT_EQ(Cli({"shell-entry", "off"}).out, "");
    EXPECT_EQ(Shell(), "False");
    EXPECT_TRUE(PathExists(german));
    EXPECT_EQ(Cli({"shell-entry", "off", "--language", "German"}).status, 0);
    EXPECT_FALSE(PathExists(german));
}

#endif

TEST_F(CliShellEntry, ErrorsLeaveTheSettingAsItWas) {
    // No such file, a name with a path in it, and a file without the menu text. A path is answered
    // like any unknown language.
    const std::pair<std::vector<std::string>, std::string> failures[] = {
        {{"shell-entry", "on", "--language", "Klingon"}, "tarnwick-cli: No language file for \"Klingon\".\n"},
        {{"shell-entry", "on", "--language", "../Tarnwick"}, "tarnwick-cli: No language file for \"../Tarnwick\".\n"},
        {{"shell-entry", "on", "--language", "Empty"},
         "tarnwick-cli: The language \"Empty\" has no menu text (SomeStuff 20).\n"},
    };
    for (const auto& [arguments, message] : failures) {
        const TRun run = Cli(arguments);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, message);
        EXPECT_EQ(run.out, "");
    }
    fs::remove(FFolder / "tarnwick");
    EXPECT_EQ(Cli({"shell-entry", "on"}).err, "tarnwick-cli: No program at " + FFolder / "tarnwick" + "\n");
#ifndef _WIN32
    // A folder with the entry's name makes writing it fail, and the message must name that path.
    fs::create_directories(Entry("applications", FEnglish));  // in the way of the entry
    WriteBytes(FFolder / "tarnwick", "#!/bin/sh\n");
    const TRun refused = Cli({"shell-entry", "on"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_THAT(refused.err, HasSubstr(Entry("applications", FEnglish)));
#endif
    // Holds after all the failures above: the setting is stored only once the entry has been
    // registered.
    EXPECT_EQ(Shell(), "False");

    // A wrong word, an option without its value and a missing word are mistakes in the command
    // line and give status 2.
    EXPECT_EQ(Cli({"shell-entry", "maybe"}).status, 2);
    EXPECT_EQ(Cli({"shell-entry", "on", "--language"}).status, 2);
    EXPECT_EQ(Cli({"shell-entry"}).status, 2);
}

}  // namespace
