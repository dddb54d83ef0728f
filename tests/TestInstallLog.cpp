// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TestHelpers.h"
#include "fixtures/SilentExtractHost.h"
#include "fixtures/UmodWriter.h"
#include "platform/Exception.h"
#include "platform/TextCodec.h"
#include "umod/mExtract.h"
#include "umod/mInstallLog.h"
#include "umod/ut_umods.h"

#include <algorithm>
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <thread>
#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace fs = std::filesystem;
using ::testing::HasSubstr;

namespace {

// Two archives of their own files extracted with the log into one folder,
// at the same time and again: every run's lines are in the log, each whole.
TEST(InstallLog, RunsIntoOneFolderAtTheSameTimeKeepEveryLine) {
    constexpr int kEntries = 40, kRounds = 5;
    TTestFolder folder;
    const std::string destination = folder / "Game";
    fs::create_directories(destination);
    TUMOD archives[2];
    TExtractRequest requests[2];
    for (int a = 0; a < 2; ++a) {
        const std::string name = "Pack" + std::to_string(a) + ".umod";
        TUmodWriter writer;
        for (int n = 0; n < kEntries; ++n) {
            const std::string entry = "Folder" + std::to_string(a) + "\\File" + std::to_string(n) + ".u";
            writer.Add(entry, "data");
            requests[a].EntryNames.push_back(entry);
        }
        writer.Save(folder / name);
        archives[a].Open(folder / name);
        requests[a].Destination = destination;
        requests[a].ArchiveFileName = name;
        requests[a].LogFile = true;
    }
    for (int round = 0; round < kRounds; ++round) {
        std::thread runs[2];
        for (int a = 0; a < 2; ++a)
            runs[a] = std::thread([&, a] {
                TSilentExtractHost host;
                ExtractFiles(requests[a], archives[a], host);
            });
        for (std::thread& run : runs) run.join();
    }
    const std::string log = ReadBytes(destination + "/" + LOG_FILE_NAME);
    const std::vector<std::string> lines = SplitTextLines(log);
    EXPECT_EQ(lines.size(), size_t(2 * kEntries * kRounds));
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), std::count(log.begin(), log.end(), '\r'));
    for (int a = 0; a < 2; ++a)
        for (const std::string& entry : requests[a].EntryNames) {
            const std::string line = InstallLogLine(requests[a].ArchiveFileName, entry, destination);
            EXPECT_EQ(std::count(lines.begin(), lines.end(), line), kRounds) << line;
        }
}

// A last line left open is ended before the run's lines; a link in the
// log's place is replaced by a log of its own, never followed, and what
// is no file at all is refused with an error naming it, untouched.
TEST(InstallLog, EndsAnOpenLastLineAndWritesOnlyARealLog) {
    TTestFolder folder;
    const std::string log = folder / "TarnwickLog.twlog";
    WriteBytes(log, "File=(Old.umod,A.u,/games)");
    AppendInstallLog(log, {InstallLogLine("New.umod", "System\\B.u", "/games")});
    EXPECT_EQ(ReadBytes(log), "File=(Old.umod,A.u,/games)\r\nFile=(New.umod,System\\B.u,/games)\r\n");

    fs::remove(log);
    fs::create_directories(log);
    try {
        AppendInstallLog(log, {"File=(New.umod,B.u,/games)"});
        ADD_FAILURE() << "wrote into a folder";
    } catch (const Exception& error) {
        EXPECT_THAT(error.what(), HasSubstr("\"" + log + "\""));
    }
    EXPECT_TRUE(fs::is_empty(log));
#ifndef _WIN32
    fs::remove(log);
    WriteBytes(folder / "elsewhere.txt", "not the log\n");
    fs::create_symlink(folder / "elsewhere.txt", log);
    AppendInstallLog(log, {"File=(New.umod,B.u,/games)"});
    EXPECT_FALSE(fs::is_symlink(log));
    EXPECT_EQ(ReadBytes(log), "File=(New.umod,B.u,/games)\r\n");
    EXPECT_EQ(ReadBytes(folder / "elsewhere.txt"), "not the log\n");

    fs::remove(log);
    ASSERT_EQ(::mkfifo(log.c_str(), 0600), 0);
    try {
        AppendInstallLog(log, {"File=(New.umod,B.u,/games)"});
        ADD_FAILURE() << "wrote into a FIFO";
    } catch (const Exception& error) {
        EXPECT_THAT(error.what(), HasSubstr("\"" + log + "\". Not a regular file"));
    }
    EXPECT_TRUE(fs::is_fifo(log));
#endif
}

}  // namespace
