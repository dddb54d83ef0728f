// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TestHelpers.h"
#include "fixtures/UmodWriter.h"
#include "platform/Exception.h"
#include "platform/ProfileFile.h"

#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <utility>
#include <vector>
#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace fs = std::filesystem;
using ::testing::HasSubstr;

namespace {

class Profile : public ::testing::Test {
protected:
    TTestFolder FFolder;
    // Initialised from FFolder, so it has to stay declared after it. The file does not exist until
    // a test writes it.
    const std::string FPath = FFolder / "Test.ini";
};

TEST_F(Profile, ReadsAsTheWindowsProfileFunctionsDo) {
    WriteBytes(FPath,
               "; a comment\r\n"
               "orphan=before any section\r\n"
               "[Main]\r\n"
               "  Spaced Key  =  spaced value  \r\n"
               "Quoted=\"  in quotes  \"\r\n"
               "Single='x'\r\n"
               "Mismatched=\"x'\r\n"
               "Dup=first\r\n"
               "dup=second\r\n"
               "Empty=\r\n"
               "Equals=a=b\r\n"
               "[ other ]\r\n"
               "Dup=other section\n"
               "[MAIN]\r\n"
               "Late=in a repeated section\r\n");
    const TProfileFile file(FPath);
    // Letter case does not matter in names of sections and keys, and blanks around key and value
    // are dropped.
    EXPECT_EQ(file.ReadString("main", "SPACED KEY"), "spaced value");
    // One pair of equal quotes is removed, and the blanks inside it stay. Quotes that do not
    // match, as in "Mismatched", are part of the value.
    EXPECT_EQ(file.ReadString("Main", "Quoted"), "  in quotes  ");
    EXPECT_EQ(file.ReadString("Main", "Single"), "x");
    EXPECT_EQ(file.ReadString("Main", "Mismatched"), "\"x'");
    // The first of several equal keys wins.
    EXPECT_EQ(file.ReadString("Main", "Dup"), "first");
    // A key with an empty value is present, so the default is not used.
    EXPECT_EQ(file.ReadString("Main", "Empty", "default"), "");
    EXPECT_EQ(file.ReadString("Main", "Equals"), "a=b");
    EXPECT_EQ(file.ReadString("Main", "Missing", "default"), "default");
    EXPECT_EQ(file.ReadString("OTHER", "dup"), "other section");
    // Lines before the first section header belong to no section and cannot be read.
    EXPECT_EQ(file.ReadString("Main", "orphan", "none"), "none");
    // Only the first section of a name is read; a later one with the same name is passed over.
    EXPECT_EQ(file.ReadString("Main", "Late", "none"), "none");
    EXPECT_TRUE(file.SectionExists("other"));
    EXPECT_FALSE(file.SectionExists("Missing"));
    // A missing file opens without an error and reads as empty.
    EXPECT_EQ(TProfileFile(FFolder / "none.ini").ReadString("Main", "Key", "default"), "default");
}

// Every change stays in memory until the one save.
TEST_F(Profile, WritesInPlaceAtTheSectionsEndOrInANewSection) {
    const std::string old = "; keep me\r\n[Main]\r\nA=1\r\n; note\r\nB=2\r\n\r\n[Other]\r\nC=3\r\n";
    WriteBytes(FPath, old);
    TProfileFile file(FPath);
    // The line is replaced where it stands and takes the new spelling of the key, "b" for "B".
    file.WriteString("MAIN", "b", "two");
    // A new key goes behind the section's last entry, ahead of the blank line that separates it
    // from the next section.
    file.WriteString("Main", "New", "x");
    file.WriteString("Fresh", "K", "v");
    // Reads see changes that are not saved yet, while the file on disk is still the old one.
    EXPECT_EQ(file.ReadString("fresh", "k"), "v");
    EXPECT_EQ(ReadBytes(FPath), old);
    file.Save();
    EXPECT_EQ(ReadBytes(FPath),
              "; keep me\r\n[Main]\r\nA=1\r\n; note\r\nb=two\r\nNew=x\r\n\r\n[Other]\r\nC=3\r\n\r\n[Fresh]\r\nK=v\r\n");
    EXPECT_EQ(TProfileFile(FPath).ReadString("main", "B"), "two");
}

TEST_F(Profile, ErasesASectionWithAllItsLines) {
    WriteBytes(FPath, "[A]\nx=1\n; comment of A\n[B]\ny=2\n[C]\nz=3\n");
    TProfileFile file(FPath);
    // A section runs from its header to the next header, so the comment above [B] belongs to A and
    // stays.
    file.EraseSection("b");
    // Erasing a section that does not exist changes nothing.
    file.EraseSection("Missing");
    file.Save();
    EXPECT_EQ(ReadBytes(FPath), "[A]\nx=1\n; comment of A\n[C]\nz=3\n");
}

TEST_F(Profile, CreatesAMissingFileOnTheFirstWrite) {
    TProfileFile file(FPath);
    file.WriteString("Main", "Key", "Value");
    file.Save();
    // A new file gets CR LF line ends, and no blank line goes before its first section, unlike a
    // section added behind others.
    EXPECT_EQ(ReadBytes(FPath), "[Main]\r\nKey=Value\r\n");
}

// A missing folder, and a file made read-only (mode 0444), which the rename
// of a whole-file write must not replace behind the user's back.
TEST_F(Profile, ARefusedWriteNamesTheFileAndLeavesItWhole) {
    WriteBytes(FPath, "[Main]\r\nKey=Old\r\n");
    // Renaming a file over another needs write permission for the folder only, so this mode would
    // not stop it. The save has to look at the file's own mode.
    fs::permissions(FPath, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    for (const std::string& path : {FFolder / "missing-folder/Test.ini", FPath}) {
        TProfileFile file(path);
        file.WriteString("Main", "Key", "New");
        try {
            file.Save();
            ADD_FAILURE() << "wrote " << path;
        } catch (const Exception& error) {
            EXPECT_THAT(error.what(), HasSubstr("\"" + path + "\""));
        }
    }
    // Neither the missing folder nor a leftover temporary file may appear here.
    EXPECT_EQ(TreeListing(FFolder.Path()), "Test.ini\n");
    EXPECT_EQ(ReadBytes(FPath), "[Main]\r\nKey=Old\r\n");
}

// What stands in a settings or language file's place is read without
// waiting and within a bound, and reads as empty; what was not read is
// never replaced by the little that was written after.
TEST_F(Profile, AnythingButARegularFileOfAFewMiBReadsAsEmptyAndStays) {
    // The name of each file and the reason the refusal has to give.
    std::vector<std::pair<std::string, std::string>> cases = {{"Large.ini", "The file is larger than 4 MiB"}};
    // The 4 << 20 = 4194304 semicolons alone make 4 MiB, so the 17 bytes in front take the file
    // over the limit.
    WriteBytes(FFolder / "Large.ini", "[Main]\r\nKey=Old\r\n" + std::string(4u << 20, ';'));
#ifndef _WIN32
    // Opening a FIFO for reading normally waits for a writer. None ever comes here, so a plain
    // open would hang the test.
    ASSERT_EQ(::mkfifo((FFolder / "Fifo.ini").c_str(), 0600), 0);
    // A link to a device that never ends, so reading it to the end would not finish.
    fs::create_symlink("/dev/zero", FFolder / "Zero.ini");
    cases.insert(cases.end(), {{"Fifo.ini", "Not a regular file"}, {"Zero.ini", "Not a regular file"}});
#endif
    for (const auto& [name, reason] : cases) {
        const std::string path = FFolder / name;
        TProfileFile file(path);
        // Large.ini does hold this key near its start, but a file that is too large is not used in
        // part.
        EXPECT_EQ(file.ReadString("Main", "Key", "none"), "none") << name;
        // The change is accepted in memory. Only Save refuses, and it gives the reason found when
        // the file was read.
        file.WriteString("Main", "Key", "New");
        try {
            file.Save();
            ADD_FAILURE() << "replaced " << name;
        } catch (const Exception& error) {
            EXPECT_THAT(error.what(), HasSubstr("\"" + path + "\". " + reason)) << name;
        }
    }
    EXPECT_TRUE(ReadBytes(FFolder / "Large.ini").starts_with("[Main]\r\nKey=Old\r\n"));
#ifndef _WIN32
    // The special files must still be what they were, not regular files renamed over them.
    EXPECT_TRUE(fs::is_fifo(FFolder / "Fifo.ini"));
    EXPECT_TRUE(fs::is_symlink(FFolder / "Zero.ini"));
#endif
}

#ifndef _WIN32
// Settings kept in a folder of dotfiles and linked into place: the save
// goes to the file the links lead to, and the links stay.
TEST_F(Profile, ASaveThroughLinksReplacesTheirTargetAndKeepsThem) {
    fs::create_directories(FFolder / "dotfiles/tarnwick");
    WriteBytes(FFolder / "dotfiles/tarnwick/Tarnwick.ini", "[Main]\r\nKey=Old\r\n");
    // A relative link target counts from the folder of the link itself. The chain goes from
    // config/Tarnwick.ini over dotfiles/current.ini to dotfiles/tarnwick/Tarnwick.ini.
    fs::create_symlink("tarnwick/Tarnwick.ini", FFolder / "dotfiles/current.ini");
    fs::create_directories(FFolder / "config");
    fs::create_symlink("../dotfiles/current.ini", FFolder / "config/Tarnwick.ini");
    // This link leads to a file that does not exist yet; the save must create it there and not
    // replace the link.
    fs::create_symlink("../dotfiles/missing.ini", FFolder / "config/New.ini");
    for (const char* name : {"Tarnwick.ini", "New.ini"}) {
        TProfileFile file(FFolder / ("config/" + std::string(name)));
        file.WriteString("Main", "Key", "New");
        file.Save();
    }
    EXPECT_EQ(ReadBytes(FFolder / "dotfiles/tarnwick/Tarnwick.ini"), "[Main]\r\nKey=New\r\n");
    EXPECT_EQ(ReadBytes(FFolder / "dotfiles/missing.ini"), "[Main]\r\nKey=New\r\n");
    for (const char* link : {"config/Tarnwick.ini", "config/New.ini", "dotfiles/current.ini"})
        EXPECT_TRUE(fs::is_symlink(FFolder / link)) << link;
    // Counts the entries of one folder, without those further down.
    const auto count = [](const std::string& folder) {
        return std::distance(fs::directory_iterator(folder), fs::directory_iterator());
    };
    EXPECT_EQ(count(FFolder / "config"), 2);
    // The folder tarnwick, the link current.ini and the new missing.ini. A temporary file left
    // behind in any of the three folders would raise its count.
    EXPECT_EQ(count(FFolder / "dotfiles"), 3);
    EXPECT_EQ(count(FFolder / "dotfiles/tarnwick"), 1);
}
#endif

}  // namespace
