// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TestHelpers.h"
#include "controls/FileVersionSupport.h"
#include "fixtures/PeWriter.h"
#include "fixtures/UmodWriter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::StartsWith;

namespace {

// Checks that TFileVersion reads the version numbers of a file on disk, and that a file or module
// without them ends in an exception. PeWithVersion() makes the program file's bytes, so the tests
// need no real one.
TEST(FileVersion, ReadsTheFourNumbersOfAProgramFile) {
    TTestFolder folder;
    // Four different numbers, so that two swapped fields would be noticed.
    WriteBytes(folder / "Setup.exe", PeWithVersion(3, 2, 1, 4567));
    TFileVersion version;
    version.LoadFromFile(folder / "Setup.exe");
    EXPECT_EQ(version.Major, 3);
    EXPECT_EQ(version.Minor, 2);
    EXPECT_EQ(version.Release, 1);
    EXPECT_EQ(version.Build, 4567);
}

TEST(FileVersion, AFileWithoutVersionInformationIsAnError) {
    TTestFolder folder;
    WriteBytes(folder / "plain.txt", "just text");
    for (const std::string& file : {folder / "plain.txt", folder / "missing.exe"}) {
        try {
            TFileVersion().LoadFromFile(file);
            FAIL() << file;
        } catch (const ELastOSError& error) {
            // Only the text up to the blank line is fixed, and the code just has to be nonzero;
            // which system error it is stays open.
            EXPECT_THAT(error.what(),
                        StartsWith("TFileVersion.LoadFromFile: Could not read version info for file: " + file + "\n\n"));
            EXPECT_NE(error.ErrorCode, 0);
        }
    }
}

TEST(FileVersion, AModuleIsFoundByAnAddressInIt) {
    try {
        // Null has a message of its own. The address of a function in this program does lead to a
        // module, and the missing version is then an ELastOSError.
        TFileVersion().LoadFromModule(nullptr);
        FAIL();
    } catch (const Exception& error) {
        EXPECT_STREQ(error.what(), "TFileVersion could not load file version info from supplied module handle.");
    }
    // This test program is no Windows program: its module has no version.
    EXPECT_THROW(TFileVersion().LoadFromModule(reinterpret_cast<const void*>(&PeWithVersion)), ELastOSError);
}

}  // namespace
