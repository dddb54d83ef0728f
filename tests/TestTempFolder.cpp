// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TestHelpers.h"
#include "fixtures/UmodWriter.h"
#include "platform/Exception.h"
#include "platform/FileSystemPath.h"
#include "platform/TempFolder.h"

#ifdef _WIN32
#include <windows.h>
#endif

#include <filesystem>
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

#ifdef _WIN32
// Points the system's variable for temporary files at a folder made for the test, then checks
// where the program's own temporary folder lies, how it is made and removed, and what is refused.
// The variable has to be set before the first call, because the paths follow it. Creating and
// deleting may each be repeated without harm. Whatever else stands in the folder's place must
// raise an Exception and be left as it was. Windows has its own cases on TMP, while the others go
// through TMPDIR and also check modes, links and owners.
TEST(TempFolder, IsTheOneWindowsNames) {
    TTestFolder first;
    TScopedEnvironment tmp("TMP", first.Path().c_str());
    EXPECT_EQ(GetTempDir(), first.Path() + "/");
    EXPECT_EQ(TempFolder(), first.Path() + "/TW14TMP32");
}

TEST(TempFolder, UniqueFoldersAreNew) {
    TTestFolder parent;
    // Both calls get the same parent and prefix, so only the function itself can make the names
    // differ.
    const std::string one = CreateUniqueFolder(parent.Path() + "/", "x-");
    const std::string two = CreateUniqueFolder(parent.Path() + "/", "x-");
    EXPECT_NE(one, two);
    EXPECT_TRUE(fs::is_directory(FileSystemPath(one)));
    EXPECT_TRUE(fs::is_directory(FileSystemPath(two)));
}

// Links need rights that a plain user of Windows lacks; the POSIX cases
// below show the rules on links.
TEST(TempFolderIn, IsDeletedWithItsContent) {
    TTestFolder parent;
    TScopedEnvironment tmp("TMP", parent.Path().c_str());
    CreateTempFolder();
    CreateTempFolder();  // already there: fine
    fs::create_directories(FileSystemPath(TempFolder() + "/Music/Deep"));
    WriteBytes(TempFolder() + "/Music/Deep/song.ogg", "x");
    WriteBytes(TempFolder() + "/Logo.bmp", "x");
    ::SetFileAttributesW(FileSystemPath(TempFolder() + "/Logo.bmp").c_str(), FILE_ATTRIBUTE_READONLY);
    // Logo.bmp is read-only by now, and Windows does not delete such a file until the attribute is
    // cleared.
    DeleteTempFolder();
    EXPECT_FALSE(PathExists(TempFolder()));
    DeleteTempFolder();  // already gone: fine
}

TEST(TempFolderIn, RefusesAFileInItsPlace) {
    TTestFolder parent;
    TScopedEnvironment tmp("TMP", parent.Path().c_str());
    WriteBytes(TempFolder(), "not a folder");
    EXPECT_THROW(CreateTempFolder(), Exception);
    EXPECT_THROW(DeleteTempFolder(), Exception);
    // Read after both refusals, so neither creating nor deleting may have touched the file.
    EXPECT_EQ(ReadBytes(TempFolder()), "not a folder");
}
#else
// Uses lstat, so a link would show its own mode and not that of its target. The mask drops the
// bits for the file type and keeps the permissions.
mode_t ModeOf(const std::string& path) {
    struct stat info {};
    ::lstat(path.c_str(), &info);
    return info.st_mode & 07777;
}

TEST(TempFolder, UniqueFoldersAreNewAndPrivate) {
    TTestFolder parent;
    const std::string one = CreateUniqueFolder(parent.Path() + "/", "x-");
    const std::string two = CreateUniqueFolder(parent.Path() + "/", "x-");
    EXPECT_NE(one, two);
    EXPECT_EQ(ModeOf(one), 0700u);
    EXPECT_EQ(ModeOf(two), 0700u);
}

TEST(TempFolder, ComesFromTmpdirThenXdgRuntimeDirThenAFolderOfTheUsersOwn) {
    TTestFolder first, second;
    {
        // Both variables are set, to different folders, so the result shows which one wins. The
        // block ends their values before the next case.
        TScopedEnvironment tmpdir("TMPDIR", first.Path().c_str());
        TScopedEnvironment runtime("XDG_RUNTIME_DIR", second.Path().c_str());
        EXPECT_EQ(GetTempDir(), first.Path() + "/");
        EXPECT_EQ(TempFolder(), first.Path() + "/TW14TMP32");
    }
    {
        TScopedEnvironment tmpdir("TMPDIR", nullptr);
        // This value already ends in a slash, and the result must not get a second one.
        TScopedEnvironment runtime("XDG_RUNTIME_DIR", (second.Path() + "/").c_str());
        EXPECT_EQ(GetTempDir(), second.Path() + "/");
    }
    TScopedEnvironment tmpdir("TMPDIR", nullptr);
    TScopedEnvironment runtime("XDG_RUNTIME_DIR", nullptr);
    // The user's number is part of the name, so two users of one machine do not meet in the same
    // folder.
    const std::string own = "/tmp/tarnwick-" + std::to_string(::geteuid());
    EXPECT_EQ(GetTempDir(), own + "/");
    // Asking for the path must also have made the folder, open to its owner alone.
    EXPECT_EQ(ModeOf(own), 0700u);
}

class TempFolderIn : public ::testing::Test {
protected:
    TTestFolder FParent;
    // Declared after FParent because it uses its path. On the way out the variable is restored
    // before the folder goes.
    TScopedEnvironment FTmpdir{"TMPDIR", FParent.Path().c_str()};
};

TEST_F(TempFolderIn, IsCreatedPrivateAndDeletedWithItsContentOnly) {
    CreateTempFolder();
    EXPECT_EQ(ModeOf(TempFolder()), 0700u);
    CreateTempFolder();  // already there: fine

    TTestFolder outside;
    WriteBytes(outside / "keep.txt", "mine");
    fs::create_directories(TempFolder() + "/Music/Deep");
    WriteBytes(TempFolder() + "/Music/Deep/song.ogg", "x");
    // Deleting must remove the links themselves. Following this one, or the one to the file a
    // level down, would destroy keep.txt outside the tree.
    fs::create_symlink(outside.Path(), TempFolder() + "/link-to-folder");
    fs::create_symlink(outside / "keep.txt", TempFolder() + "/Music/link-to-file");

    DeleteTempFolder();
    EXPECT_FALSE(PathExists(TempFolder()));
    EXPECT_EQ(ReadBytes(outside / "keep.txt"), "mine");
    DeleteTempFolder();  // already gone: fine
}

TEST_F(TempFolderIn, RefusesALinkPlantedInItsPlace) {
    TTestFolder target;
    WriteBytes(target / "precious.txt", "data");
    // The link leads to a real folder, so a check that followed links would accept it.
    fs::create_symlink(target.Path(), TempFolder());

    EXPECT_THROW(CreateTempFolder(), Exception);
    EXPECT_THROW(DeleteTempFolder(), Exception);
    EXPECT_EQ(ReadBytes(target / "precious.txt"), "data");
    // The refused delete leaves even the link in place.
    EXPECT_TRUE(fs::is_symlink(TempFolder()));
}

TEST_F(TempFolderIn, RefusesAFileInItsPlace) {
    WriteBytes(TempFolder(), "not a folder");
    EXPECT_THROW(CreateTempFolder(), Exception);
}

TEST_F(TempFolderIn, AFolderOfTheUsersOwnThatOthersMayEnterIsMadePrivate) {
    fs::create_directory(TempFolder());
    ::chmod(TempFolder().c_str(), 0755);
    // The file shows that the folder is narrowed where it stands, not deleted and made again.
    WriteBytes(TempFolder() + "/Logo.bmp", "kept");
    CreateTempFolder();
    EXPECT_EQ(ModeOf(TempFolder()), 0700u);
    EXPECT_EQ(ReadBytes(TempFolder() + "/Logo.bmp"), "kept");
}

TEST_F(TempFolderIn, RefusesAnotherUsersFolder) {
    if (::geteuid() != 0) GTEST_SKIP() << "only the administrator can give a folder away";
    fs::create_directory(TempFolder());
    ASSERT_EQ(::chown(TempFolder().c_str(), 65534, 65534), 0);
    ::chmod(TempFolder().c_str(), 0755);
    EXPECT_THROW(CreateTempFolder(), Exception);
    // The test runs as the administrator, who could change the mode, so an unchanged 0755 shows
    // that the refusal came first.
    EXPECT_EQ(ModeOf(TempFolder()), 0755u);
}
#endif

}  // namespace
