// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TestHelpers.h"
#include "fixtures/UmodWriter.h"
#include "platform/AtomicFile.h"
#include "platform/Exception.h"

#include <csignal>
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <set>
#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;
using ::testing::HasSubstr;

namespace {

// Runs each test with anonymous temporaries, as on most local file systems,
// and with named ones, as on file systems without them.
class AtomicFile : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { AllowAnonymousTemporaries(GetParam()); }
    void TearDown() override { AllowAnonymousTemporaries(true); }
    TTestFolder FFolder;
};

INSTANTIATE_TEST_SUITE_P(Temporaries, AtomicFile, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Anonymous" : "Named"; });

#ifndef _WIN32
// A child process writes part of a file and is killed before it commits.
void KilledWhileWriting(const std::string& target) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        try {
            TAtomicFileWriter writer(target);
            writer.Write("the first part of a big entry", 29);
            ::kill(::getpid(), SIGKILL);
        } catch (...) {
        }
        ::_exit(1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

TEST_P(AtomicFile, AKilledWriterLeavesNoFileUnderTheTargetsName) {
    WriteBytes(FFolder / "Old.ini", "old");
    KilledWhileWriting(FFolder / "New.bin");
    KilledWhileWriting(FFolder / "Old.ini");
    EXPECT_FALSE(PathExists(FFolder / "New.bin"));
    EXPECT_EQ(ReadBytes(FFolder / "Old.ini"), "old");
    // What the killed writers left, if anything, is theirs to sweep.
    RemoveStaleTemporaries(FFolder.Path());
    EXPECT_EQ(TreeListing(FFolder.Path()), "Old.ini\n");
}
#endif

TEST_P(AtomicFile, WritesNewAndReplacesExistingFilesOnlyOnCommit) {
    WriteBytes(FFolder / "Old.ini", "old");
    {
        TAtomicFileWriter added(FFolder / "New.bin"), replaced(FFolder / "Old.ini");
        added.Write("new", 3);
        replaced.Write("replaced", 8);
        EXPECT_FALSE(PathExists(FFolder / "New.bin"));
        EXPECT_EQ(ReadBytes(FFolder / "Old.ini"), "old");
        added.Commit();
        replaced.Commit();
        TAtomicFileWriter dropped(FFolder / "Dropped.txt");
        dropped.Write("x", 1);
    }
    EXPECT_EQ(TreeListing(FFolder.Path()), "New.bin\nOld.ini\n");
    EXPECT_EQ(ReadBytes(FFolder / "New.bin"), "new");
    EXPECT_EQ(ReadBytes(FFolder / "Old.ini"), "replaced");
}

// A header written over at the end, as a WAV file's sizes are.
TEST_P(AtomicFile, OverwrittenBytesChangeInPlaceAndWritingGoesOnAtTheEnd) {
    TAtomicFileWriter writer(FFolder / "Sized.bin");
    writer.Write("size=?? data", 12);
    writer.Overwrite(5, "12", 2);
    writer.Write(" more", 5);
    writer.Commit();
    EXPECT_EQ(ReadBytes(FFolder / "Sized.bin"), "size=12 data more");
}

// Read-only means no write permission for anyone, so that even the
// administrator's writes are refused, as on Windows.
TEST_P(AtomicFile, AReadOnlyFileIsRefusedWithItsName) {
    WriteBytes(FFolder / "Locked.ini", "kept");
    fs::permissions(FFolder / "Locked.ini", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    try {
        WriteFileAtomically(FFolder / "Locked.ini", "new");
        FAIL() << "replaced a read-only file";
    } catch (const Exception& error) {
        EXPECT_THAT(error.what(), HasSubstr("\"" + FFolder / "Locked.ini" + "\""));
    }
    EXPECT_EQ(ReadBytes(FFolder / "Locked.ini"), "kept");
    EXPECT_EQ(TreeListing(FFolder.Path()), "Locked.ini\n");
}

TEST(StaleTemporaries, OnlyTheUsersOwnWhoseWriterIsGoneAreRemoved) {
    TTestFolder folder;
    AllowAnonymousTemporaries(false);
    TAtomicFileWriter running(folder / "Running.txt");  // holds its named temporary open
    AllowAnonymousTemporaries(true);
    running.Write("still writing", 13);

    for (const char* stale : {".tarnwick-1-0.tmp", ".tarnwick-4000000-17.tmp"}) WriteBytes(folder / stale, "left");
    std::set<std::string> kept = {".tarnwick-1-0.tmp.bak", ".tarnwick-x-1.tmp", ".tarnwick-1.tmp",
                                  "tarnwick-1-0.tmp",      ".tw-1-0.tmp",       "Keep.txt"};
    for (const std::string& other : kept) WriteBytes(folder / other, "not a temporary");
    fs::create_directory(folder / ".tarnwick-2-0.tmp");
    kept.insert(".tarnwick-2-0.tmp/");
#ifndef _WIN32
    fs::create_symlink(folder / "Elsewhere.txt", folder / ".tarnwick-3-0.tmp");
    kept.insert(".tarnwick-3-0.tmp");
    if (::geteuid() == 0) {
        WriteBytes(folder / ".tarnwick-5-0.tmp", "another user's");
        ASSERT_EQ(::chown((folder / ".tarnwick-5-0.tmp").c_str(), 65534, 65534), 0);
        kept.insert(".tarnwick-5-0.tmp");
    }
#endif

    RemoveStaleTemporaries(folder.Path());
    running.Commit();  // its temporary was left alone
    kept.insert("Running.txt");
    std::string expected;
    for (const std::string& name : kept) expected += name + "\n";
    EXPECT_EQ(TreeListing(folder.Path()), expected);
    EXPECT_EQ(ReadBytes(folder / "Running.txt"), "still writing");
}

}  // namespace
