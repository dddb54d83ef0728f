// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TestHelpers.h"
#include "fixtures/FakeWine.h"
#include "fixtures/UmodWriter.h"
#include "install/mGames.h"
#include "platform/Exception.h"
#include "platform/FileSystemPath.h"
#include "platform/ProfileFile.h"
#include "platform/ProgramStarter.h"
#include "platform/SteamLibraries.h"
#include "platform/WinePrefix.h"

#ifdef _WIN32
#include "fixtures/TestRegistryKey.h"
#include "platform/SystemRegistry.h"
#include "platform/windows/Win32.h"
#endif

#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::FieldsAre;

namespace {

#ifdef _WIN32
// On Windows the games are the system registry's (here a key of the tests'
// own standing for HKEY_LOCAL_MACHINE), and their folders are native paths.
class SystemGames : public ::testing::Test {
protected:
    // The root is a setting outside the fixture and would outlive it, while FKey goes with the
    // test, so TearDown() has to reset it.
    void SetUp() override { SetGameRegistryRoot(FKey.Root()); }
    void TearDown() override { SetGameRegistryRoot(""); }

    // An empty folder makes the key without a Folder value. Wow6432Node is where Windows keeps the
    // view of 32-bit programs.
    void AddGame(bool wow64, const std::string& name, const std::string& folder) {
        const std::string key = std::string(wow64 ? "Software\\Wow6432Node\\" : "Software\\") +
                                "Unreal Technology\\Installed Apps\\" + name;
        if (folder.empty())
            FKey.CreateKey(key);
        else
            FKey.SetString(key, "Folder", folder);
    }

    TTestRegistryKey FKey;
};

TEST_F(SystemGames, FindGamesReadsTheSystemRegistryOnce32BitViewFirst) {
    // Windows has one entry here, the empty prefix, and the games found carry it as their third
    // field.
    EXPECT_THAT(WinePrefixes(), ElementsAre(""));
    AddGame(false, "UT2004", "C:\\UT2004");
    AddGame(false, "Unreal", "");
    AddGame(true, "ut2004", "C:\\Games\\UT2004 (32)");
    AddGame(true, "Deus Ex", "D:\\DeusEx");
    TGameList games;
    // FindGames() replaces the list, so this entry is gone afterwards. UT2004 stands in both views
    // in different letter case; the 32-bit view is read first, so its ut2004 stays and the other
    // is dropped.
    games.AddGame("Added by hand", "C:\\gone");
    games.FindGames();
    EXPECT_THAT(games.Entries(), ElementsAre(FieldsAre("Deus Ex", "D:\\DeusEx", ""),
                                             FieldsAre("ut2004", "C:\\Games\\UT2004 (32)", ""),
                                             FieldsAre("Unreal", "", "")));
}

TEST_F(SystemGames, AFolderThatIsNoStringStopsTheSearchKeepingTheGamesBefore) {
    AddGame(true, "A Game", "C:\\A");
    // B Game is in the main view, read after the 32-bit one, so A Game is already listed when the
    // number stops the search. The length of 4 is needed because the string would otherwise end at
    // its first zero byte.
    FKey.SetValue("Software\\Unreal Technology\\Installed Apps\\B Game", "Folder", REG_DWORD,
                  std::string("\x2a\0\0\0", 4));
    TGameList games;
    EXPECT_EQ(games.FindGames(), "Invalid data type for 'Folder'");
    ASSERT_EQ(games.Count(), 1u);
    EXPECT_EQ(games[0].Name, "A Game");
}

TEST_F(SystemGames, NoKeyMeansNoGames) {
    TGameList games;
    games.AddGame("Old", "C:\\old");
    // The old list is emptied even when nothing is found.
    games.FindGames();
    EXPECT_EQ(games.Count(), 0u);
}

TEST(SteamLibraries, TakesDrivePathsOnWindows) {
    TTestFolder folder;
    fs::create_directories(FileSystemPath(folder / "steamapps"));
    WriteBytes(folder / "steamapps/libraryfolders.vdf",
               "\"libraryfolders\"\n{\n\t\"0\" { \"path\" \"C:\\\\Program Files (x86)\\\\Steam\" }\n"
               "\t\"1\"\t\"D:\\\\Games\\\\..\\\\Steam Library\\\\\"\n\t\"2\"\t\"/mnt/games\"\n"
               "\t\"3\"\t\"relative\\\\lib\"\n}\n");
    EXPECT_THAT(SteamLibraryFolders(folder.Path()),
                ElementsAre("C:\\Program Files (x86)\\Steam", "D:\\Steam Library"));
}

TEST(GameFolders, AreNativePathsOnWindows) {
    TTestFolder folder;
    const std::string game = FullPath(folder / "Games/UT2004");
    fs::create_directories(FileSystemPath(game + "\\System"));
    // Two bytes are enough for the folder to count as a game's; no working program is needed.
    WriteBytes(game + "\\System\\Setup.exe", "MZ");
    EXPECT_EQ(ResolveGamePath(game + "\\System\\Setup.exe", ""), game + "\\System\\Setup.exe");
    EXPECT_TRUE(IsGameFolder(game));
    EXPECT_TRUE(IsGameFolder(game + "\\..\\UT2004"));
    EXPECT_FALSE(IsGameFolder(FullPath(folder / "Games")));
    EXPECT_TRUE(IsDrivePath(game));
}
#else
// A game key of the 32-bit view ("Wow6432Node") or of the main one.
std::vector<std::string> GameKey(bool wow64, const std::string& name, const std::string& folderLine) {
    // Wine's registry file doubles the backslashes in key names and C++ doubles them once more,
    // hence four.
    const std::string view = wow64 ? "Software\\\\Wow6432Node\\\\" : "Software\\\\";
    std::vector<std::string> lines = {"[" + view + "Unreal Technology\\\\Installed Apps\\\\" + name + "] 1700000000",
                                      "#time=1d9f1c2b3a4e5f6"};
    // The caller gives the whole value line, so it can also choose another type than a string. An
    // empty one leaves the key without a folder.
    if (!folderLine.empty()) lines.push_back(folderLine);
    lines.push_back("");
    return lines;
}

std::vector<std::string> Joined(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> lines;
    for (const auto& part : parts) lines.insert(lines.end(), part.begin(), part.end());
    return lines;
}

// A home folder with the default Wine prefix and Steam: ~/.steam/steam links
// to ~/.local/share/Steam, whose libraryfolders.vdf lists itself and a
// second library.
class GameDetection : public ::testing::Test {
protected:
    void SetUp() override {
        // UT2004 is in both views with different folders, Unreal has no folder, and Postal has its
        // folder as str(2), the expandable kind of string.
        MakeWinePrefix(FWine, Joined({
            GameKey(false, "UT2004", "\"Folder\"=\"C:\\\\UT2004\""),
            GameKey(false, "Unreal", ""),
            GameKey(true, "UT2004", "\"Folder\"=\"C:\\\\Games\\\\UT2004 (32)\""),
            GameKey(false, "Postal", "\"Folder\"=str(2):\"C:\\\\Postal\""),
            GameKey(true, "Deus Ex", "\"Folder\"=\"C:\\\\DeusEx\""),
        }));
        fs::create_directories(FHome + "/.steam");
        // The link is made before its target exists, which a symbolic link allows; the Steam
        // folder is filled just below.
        fs::create_directory_symlink(FSteam, FHome + "/.steam/steam");
        MakeWinePrefix(FSteam + "/steamapps/compatdata/13230/pfx",
                       GameKey(true, "Unreal Tournament 2004", "\"Folder\"=\"Z:\\\\games\\\\ut2004\""));
        MakeWinePrefix(FSteam + "/steamapps/compatdata/9/pfx", GameKey(false, "Rune", "\"Folder\"=\"C:\\\\Rune\""));
        // The folder's name is not a number, so the search has to pass over this prefix.
        MakeWinePrefix(FSteam + "/steamapps/compatdata/shortcuts/pfx", GameKey(false, "Not a prefix", ""));
        // ut2004 is already known from the default prefix and must not be listed again, while
        // Unreal Tournament is new.
        MakeWinePrefix(FLibrary + "/steamapps/compatdata/13240/pfx",
                       Joined({GameKey(true, "ut2004", "\"Folder\"=\"C:\\\\Elsewhere\""),
                               GameKey(true, "Unreal Tournament", "\"Folder\"=\"C:\\\\UnrealTournament\"")}));
        fs::create_directories(FLibrary + "/steamapps/compatdata/5");
        // This one leads back to the default prefix, which must not be read a second time.
        fs::create_directory_symlink(FWine, FLibrary + "/steamapps/compatdata/5/pfx");
        // The file names the Steam folder by its real path, though the search comes to it through
        // the link in ~/.steam. Both must count as one library.
        WriteBytes(FSteam + "/steamapps/libraryfolders.vdf",
                   "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"" + FSteam +
                       "\"\n\t\t\"apps\"\n\t\t{\n\t\t\t\"13230\"\t\t\"1\"\n\t\t}\n\t}\n"
                       "\t\"1\"\n\t{\n\t\t\"path\"\t\t\"" + FLibrary + "\"\n\t}\n}\n");
    }

    // The order of these members matters: the later paths are built from the earlier ones, and the
    // two variables point to them. The variables are set before SetUp() runs.
    TTestFolder FFolder;
    const std::string FHome = FFolder / "home";
    const std::string FWine = FFolder / "wine";
    const std::string FSteam = FHome + "/.local/share/Steam";
    const std::string FLibrary = FFolder / "Second Library";
    TScopedEnvironment FHomeVariable{"HOME", FHome.c_str()};
    TScopedEnvironment FPrefixVariable{"WINEPREFIX", FWine.c_str()};
};

TEST_F(GameDetection, ReadsEachPrefixOnceInItsOrder) {
    const std::string compat = FHome + "/.steam/steam/steamapps/compatdata/";
    // The default prefix comes first, then each library's prefixes by number: 9 stands before
    // 13230, which an order by text would reverse.
    EXPECT_THAT(WinePrefixes(),
                ElementsAre(FWine, compat + "9/pfx", compat + "13230/pfx", FLibrary + "/steamapps/compatdata/13240/pfx"));

    TScopedEnvironment noPrefix("WINEPREFIX", nullptr);
    // With WINEPREFIX unset, the default is ~/.wine. It links to the same folder as before but is
    // reported by the path it was found under.
    fs::create_directory_symlink(FWine, FHome + "/.wine");
    EXPECT_EQ(DefaultWinePrefix(), FHome + "/.wine");
    EXPECT_EQ(WinePrefixes().front(), FHome + "/.wine");
}

TEST_F(GameDetection, FindGamesListsThe32BitViewFirstAndEveryNameOnce) {
    TGameList games;
    games.AddGame("Added by hand", "/gone");
    games.FindGames();
    const std::string compat = FHome + "/.steam/steam/steamapps/compatdata/";
    // Names are sorted within a view, not over the whole list. The default prefix gives Deus Ex
    // and UT2004 from the 32-bit view, then Postal and Unreal from the main one; its second UT2004
    // is dropped, as is the ut2004 of prefix 13240.
    EXPECT_THAT(games.Entries(),
                ElementsAre(FieldsAre("Deus Ex", "C:\\DeusEx", FWine), FieldsAre("UT2004", "C:\\Games\\UT2004 (32)", FWine),
                            FieldsAre("Postal", "C:\\Postal", FWine), FieldsAre("Unreal", "", FWine),
                            FieldsAre("Rune", "C:\\Rune", compat + "9/pfx"),
                            FieldsAre("Unreal Tournament 2004", "Z:\\games\\ut2004", compat + "13230/pfx"),
                            FieldsAre("Unreal Tournament", "C:\\UnrealTournament",
                                      FLibrary + "/steamapps/compatdata/13240/pfx")));

    // The registry's order stays until the next add.
    games.AddGame("Aardvark", "/a");
    // Adding a game sorts the whole list by name, which moves Postal ahead of UT2004.
    EXPECT_EQ(games[0].Name, "Aardvark");
    EXPECT_EQ(games[1].Name, "Deus Ex");
    EXPECT_EQ(games[2].Name, "Postal");
}

TEST_F(GameDetection, AFolderThatIsNoStringStopsTheSearchKeepingTheGamesBefore) {
    MakeWinePrefix(FLibrary + "/steamapps/compatdata/20/pfx",
                   Joined({GameKey(false, "A Game", "\"Folder\"=\"C:\\\\A\""), GameKey(false, "B Game", "\"Folder\"=dword:0000002a"),
                           GameKey(false, "C Game", "\"Folder\"=\"C:\\\\C\"")}));
    TGameList games;
    // The error comes back as the result. The seven games are four from the default prefix, Rune,
    // Unreal Tournament 2004 and A Game; C Game and prefix 13240 are no longer reached.
    EXPECT_EQ(games.FindGames(), "Invalid data type for 'Folder'");
    // Appid 20 comes before 13240.
    ASSERT_EQ(games.Count(), 7u);
    EXPECT_EQ(games[6].Name, "A Game");
}

TEST_F(GameDetection, NoRegistryMeansNoGames) {
    // Both variables have to lead nowhere, since HOME is where Steam is looked for and WINEPREFIX
    // names the default prefix.
    TScopedEnvironment emptyHome("HOME", (FFolder / "nobody").c_str());
    TScopedEnvironment noPrefix("WINEPREFIX", (FFolder / "nowhere").c_str());
    TGameList games;
    games.AddGame("Old", "/old");
    games.FindGames();
    EXPECT_EQ(games.Count(), 0u);
}

TEST(SteamLibraries, ReadsBothFormsAndOnlyAbsolutePaths) {
    TTestFolder folder;
    fs::create_directories(folder / "steamapps");
    // Key names match in any letter case, and a path may follow the number directly or stand in a
    // block. The closing slash goes, /a/../b becomes /b, escapes are decoded, and the number, the
    // relative path and the string that never closes are dropped without losing the entries before
    // them.
    WriteBytes(folder / "steamapps/libraryfolders.vdf",
               "// written by Steam\n\"LibraryFolders\"\n{\n\t\"TimeNextStatsReport\"\t\"1700000000\"\n"
               "\t\"1\"\t\"/mnt/games/Steam Library/\"\n\t\"2\"\t\"relative/lib\"\n\t\"3\"\t\"/a/../b\"\n"
               "\t\"4\" { \"label\" \"\" \"PATH\" \"/with \\\"quote\\\" \\\\ slash\" }\n"
               "\t\"5\" { \"path\" \"/unterminated\n");
    EXPECT_THAT(SteamLibraryFolders(folder.Path()),
                ElementsAre("/mnt/games/Steam Library", "/b", "/with \"quote\" \\ slash"));
    // A reader that called itself for each brace would go 100000 levels deep here; the result must
    // simply be empty.
    WriteBytes(folder / "steamapps/libraryfolders.vdf", std::string(100000, '{'));
    EXPECT_THAT(SteamLibraryFolders(folder.Path()), ElementsAre());
    EXPECT_THAT(SteamLibraryFolders(folder / "missing"), ElementsAre());
}

class GameFolders : public ::testing::Test {
protected:
    TTestFolder FFolder;
    // MakeWinePrefix() returns the path of the prefix it makes, so this initializer creates it as
    // well. FFolder has to be declared before it.
    const std::string FPrefix = MakeWinePrefix(FFolder / "prefix", {});
};

TEST_F(GameFolders, AWindowsFolderIsResolvedThroughTheDriveLinkInAnyLetterCase) {
    fs::create_directories(FPrefix + "/drive_c/Games/UT2004/System");
    WriteBytes(FPrefix + "/drive_c/Games/UT2004/System/Setup.exe", "MZ");
    EXPECT_TRUE(IsGameFolder("C:\\Games\\UT2004", FPrefix));
    // File names on Linux depend on letter case, so the parts of the path have to be matched
    // against what is on the disk.
    EXPECT_TRUE(IsGameFolder("c:/GAMES/ut2004", FPrefix));
    // There is no folder Other, so the dots must be worked out on the text before the disk is
    // asked.
    EXPECT_TRUE(IsGameFolder("C:\\Other\\..\\.\\Games\\UT2004", FPrefix));
    EXPECT_FALSE(IsGameFolder("D:\\Games\\UT2004", FPrefix));
    EXPECT_FALSE(IsGameFolder("C:\\Games", FPrefix));
    EXPECT_TRUE(IsGameFolder(FPrefix + "/drive_c/games/UT2004", ""));  // a native path

    TScopedEnvironment prefix("WINEPREFIX", FPrefix.c_str());
    EXPECT_TRUE(IsGameFolder("C:\\Games\\UT2004"));  // no prefix of its own: the default one
    // A prefix that is not an absolute path is passed over in favour of the default one.
    EXPECT_TRUE(IsGameFolder("C:\\Games\\UT2004", "not/absolute"));
}

TEST_F(GameFolders, DotsNeverLeaveTheDrive) {
    WriteBytes(FPrefix + "/system.reg", "outside the drive");
    // Dots at the root of the drive are dropped, so the result is a system.reg inside the drive
    // and not the one just written beside it.
    EXPECT_EQ(ResolveGamePath("C:\\..\\..\\system.reg", FPrefix), FPrefix + "/dosdevices/c:/system.reg");
    EXPECT_EQ(ResolveGamePath("C:", FPrefix), FPrefix + "/dosdevices/c:");
    // Without a slash after the colon this is no full path on the drive, and it comes back
    // unchanged.
    EXPECT_EQ(ResolveGamePath("C:relative", FPrefix), "C:relative");
}

#endif

TEST(GameList, KeepsThePrefixInTheSettingsThirdField) {
    TTestFolder folder;
    // The fields are name, folder and prefix, parted by bars. Anything after the third is ignored,
    // so Bar|a|b|c gives the prefix b, and loading sorts the games by name.
    WriteBytes(folder / "Tarnwick.ini",
               "[InstalledGames]\r\nNumGames=3\r\nGame0=UT2004|C:\\UT2004|/home/me/.wine\r\nGame1=Old|/games/old\r\n"
               "Game2=Bar|a|b|c\r\n");
    TGameList games;
    games.LoadGames(TProfileFile(folder / "Tarnwick.ini"));
    EXPECT_THAT(games.Entries(), ElementsAre(FieldsAre("Bar", "a", "b"), FieldsAre("Old", "/games/old", ""),
                                             FieldsAre("UT2004", "C:\\UT2004", "/home/me/.wine")));
    EXPECT_EQ(PackedGame(games[2]), "UT2004|C:\\UT2004|/home/me/.wine");
    // Without a prefix the third field is left out together with its bar, so an entry of two
    // fields is packed as it was read.
    EXPECT_EQ(PackedGame(games[1]), "Old|/games/old");

    // Entry 2 is UT2004. Its new name sorts it to the front, and it keeps its prefix, which the
    // call does not mention.
    games.ChangeGame(2, "Alpha", "C:\\Alpha");
    EXPECT_THAT(games[0], FieldsAre("Alpha", "C:\\Alpha", "/home/me/.wine"));
}

}  // namespace
