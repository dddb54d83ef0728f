// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TestHelpers.h"
#include "fixtures/FakeWine.h"
#include "fixtures/UmodWriter.h"
#include "install/mSetup.h"
#include "platform/FileSystemPath.h"
#include "platform/ProgramStarter.h"
#include "platform/TextCodec.h"

#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using ::testing::ElementsAre;

namespace {

// Builds the install and uninstall commands for a game's setup program and checks what reaches
// that program once it is started. A command from InstallCommand or UninstallCommand goes to
// WinExec or RunSetupAndWait, and a recording program placed at the setup path writes its
// arguments and one environment variable to a file that LinesWrittenBy reads back. The recording
// program has to be in place before the command is started. The tests are split by platform:
// Windows starts the program directly, while elsewhere wine prefixes, letter case and file
// permissions matter too.
TEST(SetupCommand, BuildsTheTwoCommandLines) {
#ifdef _WIN32
    // The archive is a full path in the platform's own form, since InstallCommand makes a relative
    // one absolute and the expected text would then depend on the current folder.
    const std::string archive = "D:\\My Mods\\Big Pack.umod";
#else
    const std::string archive = "/home/me/My Mods/Big Pack.umod";
#endif
    EXPECT_EQ(InstallCommand("C:\\Games\\Game One", "", archive).CommandLine(),
              "\"C:\\Games\\Game One\\System\\Setup.exe\" install \"" + archive + "\"");
    // The comparison is exact, so it also fixes the spelling: Setup.exe for installing, setup.exe
    // for uninstalling. The product is quoted even though it has no blank.
    EXPECT_EQ(UninstallCommand("C:\\Games\\GameOne", "", "MyMod").CommandLine(),
              "\"C:\\Games\\GameOne\\System\\setup.exe\" uninstall \"MyMod\"");
}

#ifdef _WIN32
TEST(SetupCommand, InstallTakesTheArchivesFullPath) {
    // The forward slash of the relative path comes back as a backslash, as in the rest of the full
    // path.
    EXPECT_EQ(InstallCommand("C:\\g", "", "Mods/A.umod").Subject, Utf8Path(fs::current_path()) + "\\Mods\\A.umod");
}

// The setup program is started directly, with a command line that the
// system splits back into exactly the arguments given.
class SetupProgram : public ::testing::Test {
protected:
    TTestFolder FFolder;
    // The members below are built from FFolder, so it must stay declared first.
    const std::string FGame = FullPath(FFolder / "Game With 'Quotes' and Spaces");
    const std::string FProgram = FGame + "\\System\\Setup.exe";
    const std::string FRecord = FFolder / "arguments.txt";
};

TEST_F(SetupProgram, ReceivesEveryArgumentUnchanged) {
    WriteRecordingProgram(FProgram, FRecord);
    // Backslashes before a quote are the hard part of a Windows command line: "ends with two\\"
    // needs four of them before its closing quote, or that quote would be read as text. The last
    // text has a character outside the 16-bit range, which UTF-16 stores as a pair.
    const std::vector<std::string> hostile = {
        "plain", "", "two words", "\"quoted\"", "a\\\"b", "ends with a backslash\\", "ends with two\\\\",
        "\\\\server\\share\\", "\\\"", "\"", "\\", "x\" \"y", "tab\there", "& | ^ % < > ( ) ! %PATH%",
        "-flag --other /c", "\xC3\xA9t\xC3\xA9 \xE2\x98\xBA \xF0\x9F\x98\x80",
    };
    std::vector<TProgramArgument> arguments;
    for (const std::string& text : hostile) arguments.push_back({text, false});
    // The value holds quotes and an equals sign, so only the first "=" may separate it from the
    // name.
    EXPECT_EQ(RunProgram(FProgram, arguments, {{"TARNWICK_PROBE", "set by the caller \"=\""}}), 0);
    // The record starts with the program's own path and ends with the variable, so the 16
    // arguments give 18 lines.
    std::vector<std::string> expected = {FProgram};
    expected.insert(expected.end(), hostile.begin(), hostile.end());
    expected.push_back("TARNWICK_PROBE=set by the caller \"=\"");
    EXPECT_EQ(LinesWrittenBy(FRecord), expected);
}

TEST_F(SetupProgram, StartsDetachedWithTheCallersEnvironmentAndBackslashedPaths) {
    WriteRecordingProgram(FProgram, FRecord);
    // The variable must stay set until WinExec has started the program, which inherits it.
    TScopedEnvironment probe("TARNWICK_PROBE", "inherited");
    EXPECT_TRUE(WinExec(InstallCommand(FGame, "", FFolder / "My \"Best\" Mod.umod")));
    // The archive is never created, so starting the setup program does not depend on the file
    // being there.
    EXPECT_THAT(LinesWrittenBy(FRecord), ElementsAre(FProgram, "install", FullPath(FFolder / "My \"Best\" Mod.umod"),
                                                     "TARNWICK_PROBE=inherited"));
    EXPECT_EQ(WinePath("C:/Games/UT/a.umod"), "C:\\Games\\UT\\a.umod");
}

TEST_F(SetupProgram, WaitingGivesTheProgramsExitStatus) {
    WriteRecordingProgram(FProgram, FRecord, 3);
    EXPECT_EQ(RunSetupAndWait(UninstallCommand(FGame, "", "A")).ExitStatus, 3);
}

TEST_F(SetupProgram, AMissingProgramStartsNothingAndReportsNothing) {
    EXPECT_FALSE(WinExec(InstallCommand(FGame, "", "C:\\a.umod")));
    // An empty argument list is how ProgramArgv says that a program cannot be started.
    EXPECT_TRUE(ProgramArgv(FProgram, {}).empty());
    EXPECT_FALSE(RunSetupAndWait(InstallCommand(FGame, "", "C:\\a.umod")));
}

TEST(FindProgram, SearchesThePathWithItsExtensions) {
    // Two failed searches would also compare equal, which the next check rules out.
    EXPECT_TRUE(SameTextAscii(FindProgram("cmd"), FindProgram("cmd.exe")));
    EXPECT_FALSE(FindProgram("cmd").empty());
    EXPECT_TRUE(FindProgram("no such program here").empty());
}
#else
TEST(SetupCommand, InstallTakesTheArchivesFullPath) {
    EXPECT_EQ(InstallCommand("/g", "", "Mods/A.umod").Subject, (fs::current_path() / "Mods/A.umod").string());
}

class SetupProgram : public ::testing::Test {
protected:
    TTestFolder FFolder;
    const std::string FGame = FFolder / "Game With 'Quotes' and Spaces";
    const std::string FRecord = FFolder / "arguments.txt";
    const std::string FPrefix = FFolder / "prefix";
    // Gives every test a known WINEPREFIX whatever the caller's environment has. Commands with an
    // empty prefix are expected to pass this one on.
    TScopedEnvironment FDefaultPrefix{"WINEPREFIX", (FFolder / "default prefix").c_str()};
};

TEST_F(SetupProgram, ReceivesItsArgumentsUnchangedAndTheDefaultPrefix) {
    WriteRecordingProgram(FGame + "/System/Setup.exe", FRecord);
    // A shell would expand $HOME and the backquotes and drop the double quotes, so an unchanged
    // archive path shows that none interprets it.
    const std::string archive = FFolder / "My \"Best\" Mod $HOME `x`.umod";
    EXPECT_TRUE(WinExec(InstallCommand(FGame, "", archive)));
    EXPECT_THAT(LinesWrittenBy(FRecord), ElementsAre(FGame + "/System/Setup.exe", "install", archive,
                                                     "WINEPREFIX=" + FFolder / "default prefix"));
}

TEST_F(SetupProgram, IsFoundInAnyLetterCase) {
    // The command asks for System/setup.exe, and the recorded path must have the spelling found on
    // disk.
    WriteRecordingProgram(FGame + "/system/SETUP.EXE", FRecord);
    WinExec(UninstallCommand(FGame, "", "Product; rm -rf ~"));
    EXPECT_THAT(LinesWrittenBy(FRecord), ElementsAre(FGame + "/system/SETUP.EXE", "uninstall", "Product; rm -rf ~",
                                                     "WINEPREFIX=" + FFolder / "default prefix"));
}

TEST_F(SetupProgram, AWindowsFolderIsFoundThroughTheGamesPrefix) {
    MakeWinePrefix(FPrefix, {});
    const std::string program = FPrefix + "/drive_c/Games/UT 2004/System/Setup.exe";
    WriteRecordingProgram(program, FRecord);
    // Drive and folders are given in other letter case than on disk, and the result goes through
    // the prefix's dosdevices/c: link. The prefix named in the command replaces the default
    // WINEPREFIX.
    EXPECT_TRUE(WinExec(UninstallCommand("c:\\GAMES\\ut 2004", FPrefix, "MyMod")));
    EXPECT_THAT(LinesWrittenBy(FRecord),
                ElementsAre(FPrefix + "/dosdevices/c:/Games/UT 2004/System/Setup.exe", "uninstall", "MyMod",
                            "WINEPREFIX=" + FPrefix));
}

TEST_F(SetupProgram, AMissingProgramStartsNothingAndReportsNothing) {
    EXPECT_FALSE(WinExec(InstallCommand(FGame, "", "/a.umod")));
    EXPECT_TRUE(ProgramArgv(FGame + "/System/Setup.exe", {}).empty());
    // This file exists but has no executable permission, which counts the same as a missing one.
    WriteBytes(FFolder / "NotExecutable", "#!/bin/sh\n");
    EXPECT_TRUE(ProgramArgv(FFolder / "NotExecutable", {}).empty());
    // -1 cannot be mistaken for a real exit status, which is 0 or more.
    EXPECT_EQ(RunSetupAndWait(InstallCommand(FGame, "", "/a.umod")).ExitStatus, -1);
}

// Every way of starting says the same reason, and the check beforehand
// says it too, so that nothing is printed for a program that cannot start.
TEST_F(SetupProgram, SaysWhyItCannotStart) {
    const std::string program = FGame + "/System/Setup.exe";
    struct TCase {
        const char* bytes;  // none: no file
        std::string problem;
    };
    const TCase cases[] = {
        {nullptr, "No setup program at " + program},
        {"MZ\x90\x00 a Windows program", "wine, needed for " + program + ", was not found on PATH"},
        {"#!/bin/sh\n", "The setup program " + program + " cannot be run"},
    };
    // The folder is never created, so wine is not found even on a machine that has it.
    TScopedEnvironment noWine("PATH", (FFolder / "empty").c_str());
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.problem);
        // Clears the file of the case before, so that each case meets only its own.
        fs::remove_all(FGame);
        if (test.bytes) {
            fs::create_directories(FGame + "/System");
            WriteBytes(program, test.bytes);
        }
        const TSetupCommand command = InstallCommand(FGame, "", "/a.umod");
        EXPECT_EQ(SetupProblem(command), test.problem);
        EXPECT_EQ(WinExec(command).Problem, test.problem);
        EXPECT_EQ(RunSetupAndWait(command).Problem, test.problem);
    }
}

TEST_F(SetupProgram, AWindowsProgramRunsThroughWineWithWinePathsInItsPrefix) {
    MakeWinePrefix(FPrefix, {});
    const std::string program = FPrefix + "/drive_c/UT2004/System/Setup.exe";
    fs::create_directories(fs::path(program).parent_path());
    // The file gets no executable permission: its MZ start is enough to send it to wine.
    WriteBytes(program, "MZ\x90\x00 a Windows program");
    const std::string bin = FFolder / "bin";
    WriteRecordingProgram(bin + "/wine", FRecord);

    // Wine shows the Unix root as drive Z:, so /home/me becomes Z:\home\me.
    const std::string archive = "/home/me/My Mods/Pack.umod";
    {
        // The inner block restores PATH before it is changed again below.
        TScopedEnvironment path("PATH", bin.c_str());
        WinExec(InstallCommand("C:\\UT2004", FPrefix, archive));
    }
    EXPECT_THAT(LinesWrittenBy(FRecord),
                ElementsAre(bin + "/wine", FPrefix + "/dosdevices/c:/UT2004/System/Setup.exe", "install",
                            "Z:\\home\\me\\My Mods\\Pack.umod", "WINEPREFIX=" + FPrefix));

    TScopedEnvironment noWine("PATH", (FFolder / "empty").c_str());
    EXPECT_TRUE(ProgramArgv(program, {{"install", false}}).empty());
}

TEST_F(SetupProgram, WaitingGivesTheProgramsExitStatus) {
    fs::create_directories(FGame + "/System");
    // Uninstalling exits with 3. With any other first argument the script kills itself with signal
    // 9, which is reported the way shells do, as 128 + 9 = 137.
    WriteBytes(FGame + "/System/Setup.exe", "#!/bin/sh\n[ \"$1\" = uninstall ] && exit 3\nkill -9 $$\n");
    fs::permissions(FGame + "/System/Setup.exe", fs::perms::owner_all);
    EXPECT_EQ(RunSetupAndWait(UninstallCommand(FGame, "", "A")).ExitStatus, 3);
    EXPECT_EQ(RunSetupAndWait(InstallCommand(FGame, "", "/a.umod")).ExitStatus, 128 + 9);
}

#endif

}  // namespace
