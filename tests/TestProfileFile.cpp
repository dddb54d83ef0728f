#include "TestHelpers.h"
#include "fixtures/UmodWriter.h"
#include "platform/Exception.h"
#include "platform/ProfileFile.h"

#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using ::testing::HasSubstr;

namespace {

class Profile : public ::testing::Test {
protected:
    TTestFolder FFolder;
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
    EXPECT_EQ(file.ReadString("main", "SPACED KEY"), "spaced value");
    EXPECT_EQ(file.ReadString("Main", "Quoted"), "  in quotes  ");
    EXPECT_EQ(file.ReadString("Main", "Single"), "x");
    EXPECT_EQ(file.ReadString("Main", "Mismatched"), "\"x'");
    EXPECT_EQ(file.ReadString("Main", "Dup"), "first");
    EXPECT_EQ(file.ReadString("Main", "Empty", "default"), "");
    EXPECT_EQ(file.ReadString("Main", "Equals"), "a=b");
    EXPECT_EQ(file.ReadString("Main", "Missing", "default"), "default");
    EXPECT_EQ(file.ReadString("OTHER", "dup"), "other section");
    EXPECT_EQ(file.ReadString("Main", "orphan", "none"), "none");
    EXPECT_EQ(file.ReadString("Main", "Late", "none"), "none");
    EXPECT_TRUE(file.SectionExists("other"));
    EXPECT_FALSE(file.SectionExists("Missing"));
    EXPECT_EQ(TProfileFile(FFolder / "none.ini").ReadString("Main", "Key", "default"), "default");
}

TEST_F(Profile, WritesInPlaceAtTheSectionsEndOrInANewSection) {
    WriteBytes(FPath, "; keep me\r\n[Main]\r\nA=1\r\n; note\r\nB=2\r\n\r\n[Other]\r\nC=3\r\n");
    TProfileFile file(FPath);
    file.WriteString("MAIN", "b", "two");
    file.WriteString("Main", "New", "x");
    file.WriteString("Fresh", "K", "v");
    EXPECT_EQ(ReadBytes(FPath),
              "; keep me\r\n[Main]\r\nA=1\r\n; note\r\nb=two\r\nNew=x\r\n\r\n[Other]\r\nC=3\r\n\r\n[Fresh]\r\nK=v\r\n");
    EXPECT_EQ(TProfileFile(FPath).ReadString("main", "B"), "two");
}

TEST_F(Profile, ErasesASectionWithAllItsLines) {
    WriteBytes(FPath, "[A]\nx=1\n; comment of A\n[B]\ny=2\n[C]\nz=3\n");
    TProfileFile file(FPath);
    file.EraseSection("b");
    file.EraseSection("Missing");
    EXPECT_EQ(ReadBytes(FPath), "[A]\nx=1\n; comment of A\n[C]\nz=3\n");
}

TEST_F(Profile, CreatesAMissingFileOnTheFirstWrite) {
    TProfileFile file(FPath);
    file.WriteString("Main", "Key", "Value");
    EXPECT_EQ(ReadBytes(FPath), "[Main]\r\nKey=Value\r\n");
}

// A missing folder, and a file made read-only (mode 0444), which the rename
// of a whole-file write must not replace behind the user's back.
TEST_F(Profile, ARefusedWriteNamesTheFileAndLeavesItWhole) {
    WriteBytes(FPath, "[Main]\r\nKey=Old\r\n");
    fs::permissions(FPath, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    for (const std::string& path : {FFolder / "missing-folder/Test.ini", FPath}) {
        TProfileFile file(path);
        try {
            file.WriteString("Main", "Key", "New");
            ADD_FAILURE() << "wrote " << path;
        } catch (const Exception& error) {
            EXPECT_THAT(error.what(), HasSubstr("\"" + path + "\""));
        }
    }
    EXPECT_EQ(TreeListing(FFolder.Path()), "Test.ini\n");
    EXPECT_EQ(ReadBytes(FPath), "[Main]\r\nKey=Old\r\n");
}

}  // namespace
