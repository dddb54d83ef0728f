// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TestHelpers.h"
#include "fixtures/FakeWine.h"
#include "fixtures/UmodWriter.h"
#include "install/mProducts.h"
#include "platform/FileSystemPath.h"
#include "platform/ProgramStarter.h"

#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using namespace std::string_literals;

namespace {

// Puts the byte-order mark in front and pairs each character with a zero byte, before it in
// big-endian order and after it in little-endian. ASCII only.
std::string Utf16(const std::string& ascii, bool bigEndian) {
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char c : ascii) bytes += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
    return bytes;
}

class GameProducts : public ::testing::Test {
protected:
    // Replaces the manifest with these bytes and reads it back, so one test can go through many
    // manifests. It creates the game folder, which the tests of a missing one must therefore not
    // call first.
    TGameProducts Read(const std::string& bytes) {
        fs::create_directories(FGame + "/System");
        WriteBytes(FGame + "/System/Manifest.ini", bytes);
        return ReadGameProducts(FGame, "");
    }
    TTestFolder FFolder;
    // Initialised from FFolder, so it has to be declared after it. This is only a path; the folder
    // itself does not exist until a test makes it.
    const std::string FGame = FFolder / "Game One";
};

struct ManifestCase {
    const char* text;
    TProductsState state;
    // The expected captions in file order. Empty and repeated ones count too.
    std::vector<std::string> captions;
};

// Keys must match exactly, in letter case and blanks: "group", "Group " and " Group" give nothing.
// The value ends at a second "=", so "Group=A=B" gives "A". CR LF, LF and a lone CR all end a
// line, and Group lines count in whichever section they stand. MasterProduct needs no value, but
// on the very first line it is not found.
const ManifestCase kManifestCases[] = {
    {"[Setup]\r\nMasterProduct=GameOne\r\nGroup=SetupGroup\r\nGroup=GameOne\r\n[MyMod]\r\nGroup=MyMod\r\n", psListed,
     {"SetupGroup", "GameOne", "MyMod"}},
    // A line without "=" is all key; its value is empty.
    {"[Setup]\nMasterProduct=GameOne\ngroup=MyMod\nGroup =MyMod\n Group=MyMod\nGroup=A=B\nGroup\nGroup=\n", psListed,
     {"A", "", ""}},
    {"[Setup]\rMasterProduct\rGroup=Last", psListed, {"Last"}},
    // A server's manifest, after the setup program installed a product.
    {"[Setup]\r\nProduct=UnrealTournament\r\nIsMasterProduct=True\r\nGroup=SetupGroup\r\nGroup=GameGroup\r\n"
     "Group=DEMutators\r\nMasterProduct=DEMutators\r\n\r\n[GameGroup]\r\nGroup=GameDEGroup\r\n",
     psListed,
     {"SetupGroup", "GameGroup", "DEMutators", "GameDEGroup"}},
    {"MasterProduct=GameOne\r\n[Setup]\r\nGroup=MyMod\r\n", psNoMasterProduct, {}},
    {"[Setup]\r\nproduct=GameOne\r\nGroup=MyMod\r\n", psNoMasterProduct, {}},
    {"[Setup]\r\nmasterproduct=GameOne\r\nGroup=MyMod\r\n", psNoMasterProduct, {}},
    {"[Setup]\r\n", psNoMasterProduct, {}},
    {"", psNoMasterProduct, {}},
};

TEST_F(GameProducts, FollowTheManifestsKeyRules) {
    for (const ManifestCase& c : kManifestCases) {
        const TGameProducts products = Read(c.text);
        EXPECT_EQ(products.State, c.state) << c.text;
        EXPECT_THAT(products.Captions, ElementsAreArray(c.captions)) << c.text;
    }
}

TEST_F(GameProducts, ReadUtf16ByItsByteOrderMark) {
    const std::string text = "[Setup]\r\nMasterProduct=GameOne\r\nGroup=SetupGroup\r\nGroup=MyMod\r\n";
    EXPECT_THAT(Read(Utf16(text, false)).Captions, ElementsAre("SetupGroup", "MyMod"));
    EXPECT_THAT(Read(Utf16(text, true)).Captions, ElementsAre("SetupGroup", "MyMod"));
    // The extra byte is half a character; it is dropped and must not spoil the last caption.
    EXPECT_THAT(Read(Utf16(text, false) + "G").Captions, ElementsAre("SetupGroup", "MyMod"));  // an odd byte
    // The s suffix keeps the NUL bytes, at the first of which a plain literal would end. The
    // character E9 00 becomes C3 A9, so captions from UTF-16 come out as UTF-8.
    EXPECT_THAT(Read("\xFF\xFE[\0\n\0M\0a\0s\0t\0e\0r\0P\0r\0o\0d\0u\0c\0t\0\n\0G\0r\0o\0u\0p\0=\0\xE9\0"s).Captions,
                ElementsAre("\xC3\xA9"));
    EXPECT_THAT(Read("[Setup]\nMasterProduct=x\nGroup=Caf\xE9\n").Captions, ElementsAre("Caf\xE9"));  // 8-bit as is
}

// The steps build on each other: first no game folder, then a folder without a manifest, then a
// folder standing in the manifest's place. The last one reads as no manifest, not as an error.
TEST_F(GameProducts, NoManifestIsAnEmptyList) {
    EXPECT_EQ(ReadGameProducts(FGame, "").State, psNoGameFolder);
    fs::create_directories(FGame);
    EXPECT_EQ(ReadGameProducts(FGame, "").State, psNoManifest);
    fs::create_directories(FGame + "/System/Manifest.ini");
    EXPECT_EQ(ReadGameProducts(FGame, "").State, psNoManifest);
    EXPECT_TRUE(ReadGameProducts(FGame, "").Captions.empty());
}

// A line of 70000 characters is dropped whole, neither cut nor split into a caption, and reading
// goes on with the next line.
TEST_F(GameProducts, AnOverlongLineGivesNoProduct) {
    const TGameProducts products =
        Read("[Setup]\nMasterProduct=x\nGroup=" + std::string(70000, 'a') + "\nGroup=Short\n");
    EXPECT_THAT(products.Captions, ElementsAre("Short"));
}

#ifdef _WIN32
// Folder and file are written in one letter case and asked for in another, with no prefix
// involved.
TEST_F(GameProducts, AWindowsFolderIsANativePathInAnyLetterCase) {
    fs::create_directories(FileSystemPath(FFolder / "Games/GameOne/system"));
    WriteBytes(FFolder / "Games/GameOne/system/MANIFEST.INI", "[Setup]\nMasterProduct=GameOne\nGroup=MyMod\n");
    EXPECT_THAT(ReadGameProducts(FullPath(FFolder / "games/GAMEONE"), "").Captions, ElementsAre("MyMod"));
}
#else
TEST_F(GameProducts, AWindowsFolderIsReadThroughThePrefixInAnyLetterCase) {
    const std::string prefix = MakeWinePrefix(FFolder / "prefix", {});
    // Drive C: of a Wine prefix is its folder drive_c, so this is where "C:\Games\GameOne" leads.
    fs::create_directories(prefix + "/drive_c/Games/GameOne/system");
    WriteBytes(prefix + "/drive_c/Games/GameOne/system/MANIFEST.INI", "[Setup]\nMasterProduct=GameOne\nGroup=MyMod\n");
    EXPECT_THAT(ReadGameProducts("C:\\Games\\GameOne", prefix).Captions, ElementsAre("MyMod"));
    // When the caller names no prefix, the one in WINEPREFIX is used, which is Wine's own variable
    // for it.
    TScopedEnvironment defaultPrefix("WINEPREFIX", prefix.c_str());
    EXPECT_THAT(ReadGameProducts("c:\\games\\gameone", "").Captions, ElementsAre("MyMod"));
}

#endif

}  // namespace
