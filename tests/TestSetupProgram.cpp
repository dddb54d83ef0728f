#include "TestHelpers.h"
#include "fixtures/UmodWriter.h"
#include "install/mSetup.h"
#include "platform/ProgramStarter.h"

#include <chrono>
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <thread>

namespace fs = std::filesystem;
using ::testing::ElementsAre;

namespace {

TEST(SetupCommand, BuildsTheTwoCommandLines) {
    EXPECT_EQ(InstallCommand("C:\\Games\\Game One", "/home/me/My Mods/Big Pack.umod").CommandLine(),
              "\"C:\\Games\\Game One\\System\\Setup.exe\" install \"/home/me/My Mods/Big Pack.umod\"");
    EXPECT_EQ(UninstallCommand("C:\\Games\\GameOne", "MyMod").CommandLine(),
              "\"C:\\Games\\GameOne\\System\\setup.exe\" uninstall \"MyMod\"");
}

TEST(SetupCommand, InstallTakesTheArchivesFullPath) {
    EXPECT_EQ(InstallCommand("/g", "Mods/A.umod").Subject, (fs::current_path() / "Mods/A.umod").string());
}

// Waits until the started program has written its file; it runs detached.
std::vector<std::string> LinesWrittenBy(const std::string& path) {
    for (int attempt = 0; attempt < 500 && !fs::exists(path + ".done"); ++attempt)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::vector<std::string> lines;
    std::istringstream text(fs::exists(path) ? ReadBytes(path) : "");
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    return lines;
}

// A setup program that writes each argument it receives on a line of its own.
void WriteRecordingProgram(const std::string& path, const std::string& record) {
    fs::create_directories(fs::path(path).parent_path());
    WriteBytes(path, "#!/bin/sh\nfor a in \"$0\" \"$@\"; do printf '%s\\n' \"$a\"; done > '" + record +
                         "'\n: > '" + record + ".done'\n");
    fs::permissions(path, fs::perms::owner_all);
}

class SetupProgram : public ::testing::Test {
protected:
    TTestFolder FFolder;
    const std::string FGame = FFolder / "Game With 'Quotes' and Spaces";
    const std::string FRecord = FFolder / "arguments.txt";
};

TEST_F(SetupProgram, ReceivesItsArgumentsUnchanged) {
    WriteRecordingProgram(FGame + "/System/Setup.exe", FRecord);
    const std::string archive = FFolder / "My \"Best\" Mod $HOME `x`.umod";
    WinExec(InstallCommand(FGame, archive));
    EXPECT_THAT(LinesWrittenBy(FRecord), ElementsAre(FGame + "/System/Setup.exe", "install", archive));
}

TEST_F(SetupProgram, IsFoundInAnyLetterCase) {
    WriteRecordingProgram(FGame + "/system/SETUP.EXE", FRecord);
    WinExec(UninstallCommand(FGame, "Product; rm -rf ~"));
    EXPECT_THAT(LinesWrittenBy(FRecord), ElementsAre(FGame + "/system/SETUP.EXE", "uninstall", "Product; rm -rf ~"));
}

TEST_F(SetupProgram, AMissingProgramStartsNothingAndReportsNothing) {
    EXPECT_NO_THROW(WinExec(InstallCommand(FGame, "/a.umod")));
    EXPECT_TRUE(ProgramArgv(FGame + "/System/Setup.exe", {}).empty());
    WriteBytes(FFolder / "NotExecutable", "#!/bin/sh\n");
    EXPECT_TRUE(ProgramArgv(FFolder / "NotExecutable", {}).empty());
}

TEST_F(SetupProgram, AWindowsProgramRunsThroughWineWithWinePaths) {
    const std::string program = FGame + "/System/Setup.exe";
    fs::create_directories(FGame + "/System");
    WriteBytes(program, "MZ\x90\x00 a Windows program");
    const std::string bin = FFolder / "bin";
    WriteRecordingProgram(bin + "/wine", FRecord);

    const std::string archive = "/home/me/My Mods/Pack.umod";
    {
        TScopedEnvironment path("PATH", bin.c_str());
        WinExec(InstallCommand(FGame, archive));
    }
    EXPECT_THAT(LinesWrittenBy(FRecord),
                ElementsAre(bin + "/wine", program, "install", "Z:\\home\\me\\My Mods\\Pack.umod"));

    TScopedEnvironment noWine("PATH", (FFolder / "empty").c_str());
    EXPECT_TRUE(ProgramArgv(program, {{"install", false}}).empty());
}

}  // namespace
