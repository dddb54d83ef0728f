// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TestHelpers.h"
#include "cli/mCli.h"
#include "fixtures/UmodWriter.h"
#include "install/mIniLines.h"
#include "install/mNativeInstall.h"
#include "install/mNativeTexts.h"
#include "install/mProducts.h"
#include "platform/Exception.h"
#include "platform/FileTransaction.h"
#include "platform/Paths.h"
#include "platform/ProgramFolder.h"
#include "umod/ut_umods.h"

#include <csignal>
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// A server distribution's manifest: the game in [Setup] Product=, its files
// in item form inside groups that name further groups.
const std::vector<std::string> kServerLines = {
    "[Setup]",
    "Product=UnrealTournament",
    "Language=int",
    "Version=436",
    "IsMasterProduct=True",
    "Group=SetupGroup",
    "Group=GameGroup",
    "License=",
    "",
    "[SetupGroup]",
    "Copy=(Src=System\\Manifest.ini,Master=System\\Manifest.ini,Size=1211,Flags=3)",
    "",
    "[GameGroup]",
    "Group=GameDEGroup",
    "File=(Src=System\\Engine.u,Size=6)",
    "",
    "[GameDEGroup]",
    "File=(Src=System\\De.u,Size=72169)",
    "File=(Src=System\\de.int,Master=System\\de.int,Size=3)",
    "",
};

// Takes the first list by value and adds to that copy, so the shared constants stay unchanged.
// Calls are nested to build a manifest from front to back.
std::vector<std::string> With(std::vector<std::string> lines, const std::vector<std::string>& more) {
    lines.insert(lines.end(), more.begin(), more.end());
    return lines;
}

// The record the setup program writes for DEMutators.
const std::vector<std::string> kDeRecord = {
    "[DEMutators]",           "File=System\\de.int", "File=System\\de.u", "File=Help\\demutators-readme.txt",
    "File=System\\de-logo.bmp", "Caption=DEMutators",  "Version=101",       "Requires=UnrealTournament"};

// An installed client's manifest after the setup program installed
// DEMutators: MasterProduct on line 2, a record per product, the counts.
const std::vector<std::string> kClientLines = With(With({
    "[Setup]",
    "MasterProduct=UnrealTournament",
    "Group=SetupGroup",
    "Group=UnrealTournament",
    "Group=DEMutators",
    "",
    "[SetupGroup]",
    "Copy=(Src=System\\Manifest.ini,Master=System\\Manifest.ini,Size=1211,Flags=3)",
    "",
    "[UnrealTournament]",
    "Caption=Unreal Tournament",
    "Version=436",
    "File=System\\Engine.u",
    "File=System\\De.u",
    "",
}, kDeRecord), {"", "[RefCounts]", "File:System\\Engine.u=1", "File:System\\De.u=2", "File:System\\de.int=1",
                "File:Help\\demutators-readme.txt=1", "File:System\\de-logo.bmp=1", ""});

// ServerPackages has two lines, CacheSizeMegs one, and a blank line ends the first section. The
// expected texts of the ini tests rest on this.
const std::vector<std::string> kGameIniLines = {
    "[Engine.GameEngine]",     "CacheSizeMegs=4", "ServerPackages=SoldierSkins", "ServerPackages=CommandoSkins",
    "ServerActors=IpDrv.UdpBeacon", "",      "[Engine.Player]",            "ConfiguredInternetSpeed=20000"};
// Has to stay below kGameIniLines: objects of one source file are initialised from top to bottom,
// and above it this would read a vector not yet built.
const std::string kGameIni = ManifestText(kGameIniLines);

// The server's manifest with products installed: their lines at the end of
// [Setup], their sections at the end of the file.
std::vector<std::string> ServerWith(const std::vector<std::string>& setup, const std::vector<std::string>& sections) {
    // The first eight lines are [Setup] through License=, so the setup lines land directly after
    // License= and before the blank line that ends the section.
    return With(With({kServerLines.begin(), kServerLines.begin() + 8}, setup),
                With({kServerLines.begin() + 8, kServerLines.end()}, sections));
}

// A mod's System\Manifest.ini: [Setup] with these extra lines, then the
// given sections.
std::string ModManifest(const std::string& product, const std::vector<std::string>& setup,
                        const std::vector<std::string>& sections) {
    // Each mod has version 100 and a SetupGroup whose pattern System\Manifest.* matches the
    // archive's own manifests. An installation must leave those out, or the mod's manifest would
    // replace the game's.
    std::vector<std::string> lines = With({"[Setup]", "Product=" + product, "Version=100", "Group=SetupGroup"}, setup);
    lines = With(lines, {"", "[SetupGroup]", "Copy=(Src=System\\Manifest.*,Flags=3)"});
    return ManifestText(With(lines, sections));
}

// DE.umod's manifest in its real form.
const std::string kDeManifest =
    ManifestText({"[Setup]", "Product=DEMutators", "Version=101", "Requires=UnrealTournamentRequirement",
                  "Group=SetupGroup", "Group=DEGroup", "", "[UnrealTournamentRequirement]", "Product=UnrealTournament",
                  "Version=400", "", "[SetupGroup]", "Copy=(Src=System\\Manifest.*,Flags=3)", "", "[DEGroup]",
                  "File=(Src=System\\de.int)", "File=(Src=System\\de.u)", "File=(Src=Help\\demutators-readme.txt)",
                  "File=(Src=System\\de-logo.bmp)",
                  "Ini=System\\UnrealTournament.ini,Engine.GameEngine.ServerPackages=De"});
// de.int and de.u hold the same bytes MakeGame writes for the game's own copies, so the game
// compares equal once DEMutators is removed and these two stay. The game spells the second De.u,
// so it has to be found without regard to case.
const std::vector<std::pair<std::string, std::string>> kDeFiles = {{"System\\de.int", "int"},
                                                                   {"System\\de.u", "de"},
                                                                   {"Help\\demutators-readme.txt", "readme"},
                                                                   {"System\\de-logo.bmp", "bmp"}};

// Every file under a folder with its content, and every folder.
std::map<std::string, std::string> Files(const std::string& folder) {
    std::map<std::string, std::string> files;
    // What is no regular file gets the text "(folder)", so an empty folder left behind makes two
    // maps differ. Keys are relative, which lets two games in different places be compared.
    for (const auto& item : fs::recursive_directory_iterator(folder))
        files[fs::relative(item.path(), folder).string()] =
            item.is_regular_file() ? ReadBytes(item.path().string()) : "(folder)";
    return files;
}

class Recorder : public TNativeProgress {
public:
    Recorder() : TNativeProgress(LanguageTexts("English")) {}
    void Written(const std::string& name) override { Lines.push_back("W " + name); }
    void Removed(const std::string& name) override { Lines.push_back("R " + name); }
    void IniEdited(const std::string& edit) override { Lines.push_back("I " + edit); }
    void Notice(const std::string& message) override { Notices.push_back(message); }
    std::vector<std::string> Lines;
    std::vector<std::string> Notices;
};

// Gives each test a server game in UT and a home folder beside it, both inside one temporary
// folder. Archives are saved there too, so one snapshot of FFolder covers the game and its
// surroundings.
class NativeGame : public ::testing::Test {
protected:
    void SetUp() override {
        SetProgramFolder(std::string(TARNWICK_SOURCE_DIR) + "/dist/");
        MakeGame(FGame, kServerLines);
        fs::create_directories(FHome);
    }
    void TearDown() override { SetProgramFolder(""); }
    // The map folder is spelled maps while archives write Maps\, so names must match in spite of
    // case. Files from an earlier installation are not cleared; loops that need an untouched game
    // remove the folder first.
    static void MakeGame(const std::string& game, const std::vector<std::string>& manifest) {
        fs::create_directories(game + "/System");
        fs::create_directories(game + "/maps");
        WriteBytes(game + "/System/Manifest.ini", ManifestText(manifest));
        WriteBytes(game + "/System/UnrealTournament.ini", kGameIni);
        WriteBytes(game + "/System/Engine.u", "engine");
        WriteBytes(game + "/System/De.u", "de");
        WriteBytes(game + "/System/de.int", "int");
    }
    std::string Manifest() const { return ReadBytes(FGame + "/System/Manifest.ini"); }
    // The default name is used again by each call, so archives needed side by side must be given
    // different names.
    std::string Archive(const std::string& manifest, const std::vector<std::pair<std::string, std::string>>& files,
                        const std::string& name = "mod.umod", const std::string& localProduct = "The Mod") {
        TUmodWriter writer;
        writer.Add("System\\Manifest.ini", manifest);
        writer.Add("System\\Manifest.int", ManifestText({"[Setup]", "LocalProduct=" + localProduct}));
        for (const auto& [entry, data] : files) writer.Add(entry, data);
        const std::string path = FFolder / name;
        writer.Save(path);
        return path;
    }
    std::string DeMutators() { return Archive(kDeManifest, kDeFiles, "DE.umod", "DEMutators"); }
    // An empty game stands for FGame, since a default argument cannot name a non-static member.
    std::string Install(const std::string& archivePath, const std::string& game = "") {
        TUMOD archive;
        archive.Open(archivePath);
        return NativeInstall(archive, game.empty() ? FGame : game, FProgress);
    }
    void Uninstall(const std::string& product) { NativeUninstall(FGame, product, FProgress); }
    // The message of a refused run, which must change nothing.
    std::string Refusal(const std::function<void()>& run) {
        // Covers all of FFolder, so a file written beside the game or a journal left behind counts
        // as a change. An archive must exist before this line; created by run, it would fail the
        // comparison.
        const auto before = Files(FFolder.Path());
        try {
            run();
        } catch (const std::exception& error) {
            EXPECT_EQ(Files(FFolder.Path()), before) << error.what();
            return error.what();
        }
        ADD_FAILURE() << "not refused";
        return {};
    }
    std::string InstallRefusal(const std::string& archivePath) {
        return Refusal([&] { Install(archivePath); });
    }
    std::string MyMod() {
        // Its two ini edits are undone in different ways: the AddIni line is removed again, while
        // Ini changes CacheSizeMegs from 4 to 64 and removal must bring back the 4. The version
        // asked for, 436, is exactly what both sample manifests state.
        return Archive(
            ModManifest("MyMod", {"Requires=UTRequirement", "Group=MyModGroup"},
                        {"[UTRequirement]", "Product=UnrealTournament", "Version=436", "[MyModGroup]",
                         "File=(Src=System\\MyMod.u,Master=System\\MyMod.u,Size=3)", "Copy=(Src=Maps\\DM-Test.unr)",
                         "AddIni=UnrealTournament.ini,Engine.GameEngine.ServerPackages=MyMod",
                         "Ini=UnrealTournament.ini,Engine.GameEngine.CacheSizeMegs=64"}),
            {{"System\\MyMod.u", "mod"}, {"Maps\\DM-Test.unr", "map"}});
    }

    // Must stay the first member: FGame, FHome and the value of HOME are built from it.
    // Destruction runs in reverse, so HOME is restored before the folder goes.
    TTestFolder FFolder;
    const std::string FGame = FFolder / "UT";
    const std::string FHome = FFolder / "home";
    // An installation may edit an ini file found below HOME, so the tests must not see the real
    // one.
    TScopedEnvironment FHomeVariable{"HOME", FHome.c_str()};
    Recorder FProgress;
};

TEST_F(NativeGame, InstallsIntoAServerManifestInTheSetupProgramsForm) {
    EXPECT_EQ(Install(DeMutators()), "DEMutators");
    // Requires= in the record names the product, not the section that held the requirement. The
    // Tarnwick lines note what removal needs beyond the files: the ini line added and the folder
    // Help, which did not exist before. Counts start at 1 although GameDEGroup lists De.u and
    // de.int too.
    EXPECT_EQ(Manifest(), ManifestText(ServerWith({"Group=DEMutators", "MasterProduct=DEMutators"},
                                                 With(kDeRecord, {"TarnwickIniAdded=System\\UnrealTournament.ini,"
                                                  "Engine.GameEngine.ServerPackages=De",
                                                  "TarnwickFolder=Help",
                                                  "",
                                                  "[RefCounts]",
                                                  "File:System\\de.int=1",
                                                  "File:System\\de.u=1",
                                                  "File:Help\\demutators-readme.txt=1",
                                                  "File:System\\de-logo.bmp=1",
                                                  ""}))));
    // The new line goes behind the last ServerPackages line and not to the end of the section.
    EXPECT_EQ(ReadBytes(FGame + "/System/UnrealTournament.ini"),
              ManifestText({"[Engine.GameEngine]", "CacheSizeMegs=4", "ServerPackages=SoldierSkins",
                            "ServerPackages=CommandoSkins", "ServerPackages=De", "ServerActors=IpDrv.UdpBeacon", "",
                            "[Engine.Player]", "ConfiguredInternetSpeed=20000"}));
    EXPECT_EQ(ReadBytes(FGame + "/System/De.u"), "de");  // the game's spelling
    // Groups named in [Setup] come first; GameDEGroup, reached through GameGroup, follows them.
    EXPECT_THAT(ReadGameProducts(FGame, "").Captions, ElementsAre("SetupGroup", "GameGroup", "DEMutators", "GameDEGroup"));
}

TEST_F(NativeGame, InstallThenRemoveGivesBackEveryByte) {
    // A second product sharing a file and an ini line with the first, adding
    // folders and an ini file of its own.
    const std::string second = Archive(
        ModManifest("Second", {"Group=Files"},
                    {"[Files]", "File=(Src=System\\MyMod.u)", "File=(Src=Textures\\Deep\\A.utx)",
                     "AddIni=UnrealTournament.ini,Engine.GameEngine.ServerPackages=MyMod", "AddIni=Second.ini,S.T.K=V"}),
        {{"System\\MyMod.u", "mod"}, {"Textures\\Deep\\A.utx", "a"}}, "second.umod");
    // Both forms take the same steps, because the server names its game by Product= and the client
    // by MasterProduct=.
    for (const auto& manifest : {kServerLines, kClientLines}) {
        MakeGame(FGame, manifest);
        const auto before = Files(FGame);
        Install(MyMod());
        Install(second);
        // Second also lists MyMod.u and the same ServerPackages line, so both must outlast this
        // removal. They go with Second, as do Second.ini and the folders below Textures.
        Uninstall("MyMod");
        EXPECT_EQ(ReadBytes(FGame + "/System/MyMod.u"), "mod");
        EXPECT_THAT(ReadBytes(FGame + "/System/UnrealTournament.ini"), HasSubstr("ServerPackages=MyMod"));
        Uninstall("Second");
        EXPECT_EQ(Files(FGame), before);
        // The client manifest already has a DEMutators record, so this round fits the server's
        // alone.
        if (manifest == kServerLines) {
            Install(DeMutators());
            Uninstall("DEMutators");
            EXPECT_EQ(Files(FGame), before);
        }
        fs::remove_all(FGame);
    }
}

TEST_F(NativeGame, RemovalOfTheSetupProgramsRecordFollowsTheCounts) {
    MakeGame(FGame, kClientLines);
    fs::create_directories(FGame + "/Help");
    for (const auto& [name, data] : kDeFiles) WriteBytes(FGame + "/" + ToNativePath(name), data);
    // The count of de.u falls from 2 to 1 and the file stays. de.int, the readme and the logo fall
    // from 1 to 0, so their count lines and files go. The expected manifest skips index 4, the
    // Group=DEMutators line, and ends its copied part before the record.
    Uninstall("DEMutators");
    // The record and its group line gone, the counts lowered.
    EXPECT_EQ(Manifest(), ManifestText(With(With({kClientLines.begin(), kClientLines.begin() + 4},
                                                 {kClientLines.begin() + 5, kClientLines.begin() + 15}),
                                            {"[RefCounts]", "File:System\\Engine.u=1", "File:System\\De.u=1", ""})));
    EXPECT_TRUE(PathExists(FGame + "/System/De.u"));  // counted twice
    EXPECT_FALSE(PathExists(FGame + "/System/de.int"));
    EXPECT_FALSE(PathExists(FGame + "/System/de-logo.bmp"));
    EXPECT_FALSE(PathExists(FGame + "/Help/demutators-readme.txt"));
}

// After the setup program installed DEMutators into a server: its
// MasterProduct= line names the product, not the game, and the game's own
// groups keep their files whatever the counts say.
TEST_F(NativeGame, AServerAfterTheSetupProgramKeepsTheGamesFiles) {
    MakeGame(FGame, ServerWith({"Group=DEMutators", "MasterProduct=DEMutators"},
                               With(kDeRecord, {"", "[RefCounts]", "File:System\\de.int=1", "File:System\\de.u=1",
                                                "File:Help\\demutators-readme.txt=1", ""})));
    fs::create_directories(FGame + "/Help");
    for (const auto& [name, data] : kDeFiles) WriteBytes(FGame + "/" + ToNativePath(name), data);
    EXPECT_THAT(ReadGameProducts(FGame, "").Captions, ElementsAre("SetupGroup", "GameGroup", "DEMutators", "GameDEGroup"));
    EXPECT_EQ(Install(MyMod()), "MyMod");
    // The counts of de.u and de.int fall to 0 here, yet GameDEGroup still lists both, and a
    // listing by the game's own groups outweighs the count.
    Uninstall("DEMutators");
    EXPECT_EQ(ReadBytes(FGame + "/System/De.u"), "de");
    EXPECT_EQ(ReadBytes(FGame + "/System/de.int"), "int");
    EXPECT_FALSE(PathExists(FGame + "/System/de-logo.bmp"));  // no count, listed by nothing else
    EXPECT_FALSE(PathExists(FGame + "/Help/demutators-readme.txt"));
    EXPECT_THAT(Manifest(), Not(HasSubstr("DEMutators")));
    // Both [Setup] lines of DEMutators are gone, so the two MyMod added follow License= directly.
    EXPECT_THAT(Manifest(), HasSubstr("License=\r\nGroup=MyMod\r\nMasterProduct=MyMod\r\n"));
}

struct RemovalRefusal {
    const char* product;
    const char* message;
};

// gamegroup is recognised in spite of its lower case, and the message repeats it as asked.
// GameDEGroup gets the other message, as it is named by GameGroup and not by [Setup].
const RemovalRefusal kRemovalRefusals[] = {
    {"UnrealTournament", "\"UnrealTournament\" is the game or one of its own groups"},
    {"gamegroup", "\"gamegroup\" is the game or one of its own groups"},
    {"SetupGroup", "\"SetupGroup\" is the game or one of its own groups"},
    {"GameDEGroup", "The product \"GameDEGroup\" is not installed in this game."},
};

TEST_F(NativeGame, OnlyInstalledProductsAreRemoved) {
    for (const RemovalRefusal& c : kRemovalRefusals)
        EXPECT_THAT(Refusal([&] { Uninstall(c.product); }), HasSubstr(c.message));
    // In the client's form the game has a group and a record like a product's; MasterProduct=
    // tells it apart.
    MakeGame(FGame, kClientLines);
    EXPECT_THAT(Refusal([&] { Uninstall("UnrealTournament"); }), HasSubstr("is the game or one of its own groups"));
}

struct RequirementCase {
    std::vector<std::string> game;
    std::vector<std::string> requirement;
    const char* message;  // empty: installs
};

// The version asked for is a minimum: 436 is met by 436, and 437 is not. GameGroup shows that a
// group of the game meets no requirement, though [Setup] names it in the same way as a product.
const RequirementCase kRequirementCases[] = {
    {kServerLines, {"Product=UnrealTournament", "Version=436"}, ""},
    {kServerLines, {"Product=UnrealTournament", "Version=437"},
     "requires \"UnrealTournament\" version 437 or later; the game has version 436."},
    {kServerLines, {"Product=UTBonusPack4", "Version=100"}, "requires \"UTBonusPack4\", which is not installed"},
    {kServerLines, {"Product=GameGroup"}, "requires \"GameGroup\", which is not installed"},
    {kClientLines, {"Product=UnrealTournament", "Version=436"}, ""},
    {kClientLines, {"Product=DEMutators", "Version=101"}, ""},
    {kClientLines, {"Product=DEMutators", "Version=102"}, "requires \"DEMutators\" version 102 or later"},
    // A version that cannot be read refuses nothing.
    {{"[Setup]", "Product=UnrealTournament"}, {"Product=UnrealTournament", "Version=999"}, ""},
};

TEST_F(NativeGame, RequirementsAreMetByTheGameOrAnInstalledProduct) {
    int n = 0;
    for (const RequirementCase& c : kRequirementCases) {
        MakeGame(FGame, c.game);
        std::vector<std::string> sections = With({"[Needs]"}, c.requirement);
        sections = With(sections, {"[Files]", "File=(Src=System\\Req.u)"});
        const std::string archive =
            Archive(ModManifest("Req" + std::to_string(++n), {"Requires=Needs", "Group=Files"}, sections),
                    {{"System\\Req.u", "r"}});
        if (*c.message)
            EXPECT_THAT(InstallRefusal(archive), HasSubstr(c.message)) << n;
        else
            EXPECT_NO_THROW(Install(archive)) << n;
        // A product left from this case could change the answer of the next.
        fs::remove_all(FGame);
    }
}

struct IniCase {
    const char* edit;  // a group's line
    const char* file;  // under System
    std::vector<std::string> expected;
};

// The setup program's ways with ini files.
const IniCase kIniCases[] = {
    {"Ini=UnrealTournament.ini,Engine.GameEngine.ServerPackages=De", "UnrealTournament.ini",
     {"[Engine.GameEngine]", "CacheSizeMegs=4", "ServerPackages=SoldierSkins", "ServerPackages=CommandoSkins",
      "ServerPackages=De", "ServerActors=IpDrv.UdpBeacon", "", "[Engine.Player]", "ConfiguredInternetSpeed=20000"}},
    {"Ini=UnrealTournament.ini,Engine.GameEngine.CacheSizeMegs=64", "UnrealTournament.ini",
     {"[Engine.GameEngine]", "CacheSizeMegs=64", "ServerPackages=SoldierSkins", "ServerPackages=CommandoSkins",
      "ServerActors=IpDrv.UdpBeacon", "", "[Engine.Player]", "ConfiguredInternetSpeed=20000"}},
    {"Ini=UnrealTournament.ini,Engine.Player.NetSpeed=10000", "UnrealTournament.ini",
     With(kGameIniLines, {"NetSpeed=10000"})},
    {"Ini=UnrealTournament.ini,DE.DEConfig.Level=3", "UnrealTournament.ini",
     With(kGameIniLines, {"[DE.DEConfig]", "Level=3"})},
    {"AddIni=UnrealTournament.ini,Engine.GameEngine.ServerActors=UWeb.WebServer", "UnrealTournament.ini",
     {"[Engine.GameEngine]", "CacheSizeMegs=4", "ServerPackages=SoldierSkins", "ServerPackages=CommandoSkins",
      "ServerActors=IpDrv.UdpBeacon", "ServerActors=UWeb.WebServer", "", "[Engine.Player]",
      "ConfiguredInternetSpeed=20000"}},
    {"AddIni=UnrealTournament.ini,Engine.GameEngine.ServerPackages=soldierskins", "UnrealTournament.ini",
     kGameIniLines},
    {"Ini=UnrealTournament.ini,Engine.GameEngine.ServerPackages=CommandoSkins", "UnrealTournament.ini", kGameIniLines},
    {"AddIni=DE.ini,DE.DEConfig.Level=3", "DE.ini", {"[DE.DEConfig]", "Level=3"}},
};

TEST_F(NativeGame, IniEditsAsTheSetupProgramMakesThemEachTakenBackExactly) {
    const auto before = Files(FGame);
    // Ini= replaces CacheSizeMegs, which has one line, but adds to ServerPackages, which has two.
    // A value already there, such as soldierskins apart from its case, changes nothing, and
    // removal then must not take SoldierSkins away. A missing section goes to the end of the file;
    // a missing DE.ini is created and has to vanish again.
    for (const IniCase& c : kIniCases) {
        Install(Archive(ModManifest("IniMod", {"Group=Edits"}, {"[Edits]", c.edit}), {}));
        EXPECT_EQ(ReadBytes(FGame + "/System/" + c.file), ManifestText(c.expected)) << c.edit;
        Uninstall("IniMod");
        EXPECT_EQ(Files(FGame), before) << c.edit;
    }
}

TEST_F(NativeGame, TakesBackOnlyWhatItsEditsStillHold) {
    Install(MyMod());
    const std::string ini = FGame + "/System/UnrealTournament.ini";
    std::string changed = ReadBytes(ini);
    // 16 and 20 are the lengths of the texts searched for; both must have been written by Install.
    changed.replace(changed.find("CacheSizeMegs=64"), 16, "CacheSizeMegs=128");
    changed.replace(changed.find("ServerPackages=MyMod"), 20, "ServerPackages=MyMod\r\nServerPackages=Later");
    WriteBytes(ini, changed);
    // CacheSizeMegs holds 128 and no longer the installed 64, so it is not set back to 4.
    // ServerPackages=MyMod is still there and goes, while the line added behind it stays.
    Uninstall("MyMod");
    EXPECT_EQ(ReadBytes(ini), ManifestText({"[Engine.GameEngine]", "CacheSizeMegs=128", "ServerPackages=SoldierSkins",
                                            "ServerPackages=CommandoSkins", "ServerPackages=Later",
                                            "ServerActors=IpDrv.UdpBeacon", "", "[Engine.Player]",
                                            "ConfiguredInternetSpeed=20000"}));
}

TEST_F(NativeGame, AFileOrValueAnotherProductHoldsStays) {
    const std::string shared = ModManifest("Mine", {"Group=Files"},
                                           {"[Files]", "File=(Src=System\\Shared.u)", "File=(Src=System\\Mine.u)",
                                            "AddIni=UnrealTournament.ini,Engine.GameEngine.ServerPackages=Shared"});
    Install(Archive(shared, {{"System\\Shared.u", "shared"}, {"System\\Mine.u", "mine"}}));
    std::string other = shared;
    // Replaces the first match, the one in Product=Mine, and leaves the file names. Both products
    // therefore list the same two files and add the same ini line.
    other.replace(other.find("Mine"), 4, "Other");
    Install(Archive(other, {{"System\\Shared.u", "shared"}, {"System\\Mine.u", "mine"}}, "other.umod"));
    EXPECT_THAT(Manifest(), HasSubstr("File:System\\Shared.u=2\r\n"));
    // Lowers the count of Shared.u from 2 to 1, so the file stays. The next removal brings it to
    // 0, and the [RefCounts] section goes with its last line.
    Uninstall("Mine");
    EXPECT_EQ(ReadBytes(FGame + "/System/Shared.u"), "shared");
    EXPECT_THAT(ReadBytes(FGame + "/System/UnrealTournament.ini"), HasSubstr("ServerPackages=Shared"));
    Uninstall("Other");
    EXPECT_FALSE(PathExists(FGame + "/System/Shared.u"));
    EXPECT_EQ(ReadBytes(FGame + "/System/UnrealTournament.ini"), kGameIni);
    EXPECT_EQ(Manifest(), ManifestText(kServerLines));
}

TEST_F(NativeGame, WildcardsTakeEveryMatchingEntryButNeverTheGamesManifest) {
    // System\*.ini matches the archive's manifest and also System\.\Manifest.ini, another spelling
    // of the same place. Both would land on the game's manifest, so neither may be installed.
    Install(Archive(
        ModManifest("Skins", {"Group=Files", "Group=Extras"},
                    {"[Files]", "Copy=(Src=Textures\\*.utx)", "Group=Nested", "Copy=(Src=System\\*.ini)", "[Nested]",
                     "File=(Src=System\\Sk?ns.u)", "[Extras]", "Optional=True", "Selected=False",
                     "File=(Src=Help\\Extra.txt)"}),
        {{"Textures\\A.utx", "a"},
         {"textures\\B.UTX", "b"},
         {"Textures\\C.txt", "c"},
         {"System\\Skins.u", "s"},
         {"System\\.\\Manifest.ini", "[Setup]"},
         {"Help\\Extra.txt", "e"}}));
    EXPECT_FALSE(PathExists(FGame + "/Help"));  // a group left for the user to choose
    EXPECT_EQ(ReadBytes(FGame + "/Textures/A.utx"), "a");
    EXPECT_EQ(ReadBytes(FGame + "/Textures/B.UTX"), "b");
    EXPECT_FALSE(PathExists(FGame + "/Textures/C.txt"));
    EXPECT_EQ(ReadBytes(FGame + "/System/Skins.u"), "s");  // through the nested group
    EXPECT_THAT(Manifest(), HasSubstr("Product=UnrealTournament"));
    EXPECT_FALSE(PathExists(FGame + "/System/Manifest.int"));
}

// /tmp/Evil.u has no entry in its archive and still gets the message about the destination folder,
// so a name is judged before its entry is missed.
struct HostileCase {
    std::vector<std::string> group;
    std::vector<std::pair<std::string, std::string>> files;
    const char* message;
};

const HostileCase kHostileCases[] = {
    {{"File=(Src=..\\Evil.u)"}, {{"..\\Evil.u", "x"}}, "outside the destination folder"},
    {{"File=(Src=/tmp/Evil.u)"}, {}, "outside the destination folder"},
    {{"Copy=(Src=*)"}, {{"Maps\\..\\..\\Evil.u", "x"}}, "outside the destination folder"},
    {{"File=(Src=Missing.u)"}, {}, "no file for \"Missing.u\""},
    {{"AddIni=..\\..\\Evil.ini,A.B=C"}, {}, "outside the destination folder"},
    {{"AddIni=C:\\Evil.ini,A.B=C"}, {}, "outside the destination folder"},
    {{"AddIni=UnrealTournament.ini,Engine]\x01[X.Key=V"}, {}, "was refused"},
    {{"AddIni=UnrealTournament.ini,Engine.GameEngine.[Evil]=V"}, {}, "ini edit"},
    {{"Ini=UnrealTournament.ini,Engine.GameEngine.;Evil=V"}, {}, "ini edit"},
    {{"File=(Src=System\\.\\.tarnwick-transaction)"}, {{"System\\.\\.tarnwick-transaction", "x"}}, "was refused"},
    {{"Copy=(Src=System\\*.ini*)"}, {{"System\\User.ini ", "x"}}, "has a blank"},
    {{"File=(Src=Maps \\X.unr)"}, {{"Maps \\X.unr", "x"}}, "has a blank"},
    {{"Copy=(Src=System\\*)"}, {{"System\\ User.ini", "x"}}, "has a blank"},
    {{"AddIni=System \\Evil.ini,A.B=C"}, {}, "has a blank"},
};

TEST_F(NativeGame, RefusesHostileNamesChangingNothing) {
    for (const HostileCase& c : kHostileCases)
        EXPECT_THAT(InstallRefusal(Archive(ModManifest("Evil", {"Group=Files"}, With({"[Files]"}, c.group)), c.files)),
                    HasSubstr(c.message));
    TUmodWriter overlapping;
    overlapping.Add("System\\Manifest.ini", ModManifest("Evil", {"Group=Files"}, {"[Files]", "Copy=(Src=Maps\\*)"}));
    overlapping.Add("Maps\\A.unr", "aaaa").Add("Maps\\B.unr", "bbbb");
    // Entry 2 is B.unr, after the manifest and A.unr. Its data is made to start one byte into A's,
    // so the two entries of four bytes share three.
    overlapping.Entry(2).Offset = static_cast<int32_t>(overlapping.Build().find("aaaa") + 1);
    overlapping.Save(FFolder / "overlapping.umod");
    EXPECT_THAT(InstallRefusal(FFolder / "overlapping.umod"), HasSubstr("share their data"));
    // The product's name becomes a section header in the game's manifest: "Evil]" would end the
    // header early, and the other two are sections with a meaning of their own.
    for (const char* product : {"Evil]", "RefCounts", "Setup"})
        EXPECT_THAT(InstallRefusal(Archive(ModManifest(product, {}, {}), {})), HasSubstr("cannot be recorded"));
    EXPECT_THAT(InstallRefusal(Archive(ModManifest("UnrealTournament", {}, {}), {})), HasSubstr("is the game"));
    EXPECT_THAT(InstallRefusal(Archive(ModManifest("GameGroup", {}, {}), {})), HasSubstr("one of its own groups"));
}

TEST_F(NativeGame, RefusesADamagedArchiveChangingNothing) {
    const std::string path = MyMod();
    std::string bytes = ReadBytes(path);
    // The search minds case, so it passes the name Maps and finds the data. This bit turns m into
    // M: size and position stay right, and just a check of the content can tell.
    bytes[bytes.find("map")] ^= 0x20;  // one letter of an entry's data
    WriteBytes(path, bytes);
    EXPECT_THAT(InstallRefusal(path), HasSubstr("The archive is damaged"));
}

TEST_F(NativeGame, RefusesARecordNamingFilesOutsideTheGameOrWithBlanks) {
    WriteBytes(FFolder / "outside.txt", "keep");
    WriteBytes(FGame + "/System/User.ini", "user");
    // A TarnwickFolder line would have a folder removed, so it is checked like a File line. One
    // bad line refuses the whole removal, though the record also has a valid one.
    for (const char* line : {"File=..\\outside.txt", "File=System\\User.ini ", "TarnwickFolder=..\\..\\"}) {
        WriteBytes(FGame + "/System/Manifest.ini",
                   ManifestText(ServerWith({"Group=Evil"}, {"[Evil]", "File=System\\Engine.u", line})));
        EXPECT_THAT(Refusal([&] { Uninstall("Evil"); }), HasSubstr("refused")) << line;
    }
}

TEST_F(NativeGame, KeepsTheManifestsFormAndLineEnds) {
    std::string utf16 = "\xFF\xFE";
    // Makes UTF-16 with the low byte first: each ASCII character is followed by a zero byte.
    for (char c : ManifestText(kServerLines)) utf16 += std::string{c, '\0'};
    const std::string bareLineFeeds = "[Setup]\nProduct=UnrealTournament\nVersion=436\nGroup=GameGroup\n\n[GameGroup]\n"
                                      "File=(Src=System\\Engine.u)\n";
    for (const std::string& manifest : {utf16, bareLineFeeds}) {
        WriteBytes(FGame + "/System/Manifest.ini", manifest);
        Install(MyMod());
        EXPECT_EQ(Manifest().substr(0, 2), manifest.substr(0, 2));
        // Read back through the parser, since a search for plain text would miss it among the zero
        // bytes of UTF-16.
        EXPECT_THAT(ReadGameProducts(FGame, "").Captions, testing::Contains("MyMod"));
        Uninstall("MyMod");
        EXPECT_EQ(Manifest(), manifest);
    }
}

TEST_F(NativeGame, AFolderInTheWayRefusesTheInstallationBeforeAnyRename) {
    // A folder stands where the mod's file has to go. Noticed only at the rename of this file, it
    // could stop a run that had already replaced others.
    fs::create_directories(FGame + "/System/MyMod.u");
    EXPECT_THAT(InstallRefusal(MyMod()), HasSubstr("Cannot replace the folder"));
    EXPECT_FALSE(PathExists(FGame + "/System/.tarnwick-transaction"));
}

TEST_F(NativeGame, TwoRunsOnOneGameAtOnceAreRefused) {
    const std::string journal = FGame + "/System/.tarnwick-transaction";
    const auto ignored = [](TFileTransaction::TIgnored) {};
    // Lives to the end of the test and so holds the journal throughout. A second run must not take
    // that journal for one left by a dead run.
    TFileTransaction running(journal, {FGame}, ignored);
    running.StageBytes(FGame + "/System/New.u", "new");
    EXPECT_THROW(TFileTransaction second(journal, {FGame}, ignored), TJournalBusy);
    // The first run's staged file is in both snapshots Refusal takes, so the refused run must not
    // clear it away.
    EXPECT_THAT(InstallRefusal(MyMod()), HasSubstr("Another installation into this game is under way"));
}

TEST_F(NativeGame, EditsThePerUserIniWhereTheNativeBuildKeepsIt) {
    // Once this file exists it takes the edits in place of the one in the game folder, although
    // its name differs in case from the mod's line. Removal has to find the same file again.
    fs::create_directories(FHome + "/.utpg/System");
    WriteBytes(FHome + "/.utpg/System/unrealtournament.ini", kGameIni);
    Install(MyMod());
    EXPECT_THAT(ReadBytes(FHome + "/.utpg/System/unrealtournament.ini"), HasSubstr("ServerPackages=MyMod"));
    EXPECT_EQ(ReadBytes(FGame + "/System/UnrealTournament.ini"), kGameIni);
    Uninstall("MyMod");
    EXPECT_EQ(ReadBytes(FHome + "/.utpg/System/unrealtournament.ini"), kGameIni);
}

// Journal records: NUL-ended fields.
std::string Journal(const std::vector<std::string>& fields) {
    std::string bytes;
    // The character '\0' appends a real zero byte; the literal "\0" would append nothing.
    for (const std::string& field : fields) bytes += field + '\0';
    return bytes;
}

// plant gets the journal's path, the game folder and a file outside that must survive. In the
// records D comes before a path to remove, R before a temporary file and its target, and E ends
// the list.
struct JournalCase {
    const char* what;
    std::function<void(const std::string& journal, const std::string& game, const std::string& outside)> plant;
};

// What another user may leave at the journal's name; each is ignored with a
// message, and the file outside the game stays.
const JournalCase kJournalCases[] = {
    {"a removal outside",
     [](const std::string& journal, const std::string&, const std::string& outside) {
         WriteBytes(journal, Journal({"D", outside, "E"}));
     }},
    {"a rename onto a file outside",
     [](const std::string& journal, const std::string& game, const std::string& outside) {
         // The source has the name form of a temporary and lies inside the game; the target is the
         // one thing wrong.
         const std::string temporary = game + "/System/x.tarnwick-1-1.tmp";
         WriteBytes(temporary, "evil");
         WriteBytes(journal, Journal({"R", temporary, outside, "E"}));
     }},
    {"a rename of a file that is no temporary",
     [](const std::string& journal, const std::string& game, const std::string&) {
         // Both paths are inside the game. Carried out, this would put Engine.u's content into
         // De.u, which the test reads afterwards.
         WriteBytes(journal, Journal({"R", game + "/System/Engine.u", game + "/System/De.u", "E"}));
     }},
    {"a path with ..",
     [](const std::string& journal, const std::string& game, const std::string& outside) {
         // The path begins with the game folder, so comparing beginnings is not enough: from
         // UT/System, two steps up lead to the folder that holds outside.txt.
         WriteBytes(journal, Journal({"D", game + "/System/../../" + fs::path(outside).filename().string(), "E"}));
     }},
#ifndef _WIN32
    {"a removal through a link out of the game",
     [](const std::string& journal, const std::string& game, const std::string& outside) {
         // No .. appears in this path; the way out is the link, so links have to be resolved
         // before the path is judged.
         fs::create_directory_symlink(fs::path(outside).parent_path(), game + "/Linked");
         WriteBytes(journal, Journal({"D", game + "/Linked/" + fs::path(outside).filename().string(), "E"}));
     }},
    {"a pipe", [](const std::string& journal, const std::string&, const std::string&) { ::mkfifo(journal.c_str(), 0600); }},
    {"a link to an endless device",
     [](const std::string& journal, const std::string&, const std::string&) { fs::create_symlink("/dev/zero", journal); }},
    {"a file too large to be one",
     [](const std::string& journal, const std::string&, const std::string&) {
         WriteBytes(journal, "D");
         fs::resize_file(journal, 65u << 20);
     }},
#endif
};

TEST_F(NativeGame, APlantedJournalIsIgnoredWithAMessage) {
    const std::string journal = FGame + "/System/.tarnwick-transaction";
    const std::string outside = FFolder / "outside.txt";
    for (const JournalCase& c : kJournalCases) {
        WriteBytes(outside, "keep");
        c.plant(journal, FGame, outside);
        // Exactly one notice is expected per case, so those of the round before have to go.
        FProgress.Notices.clear();
        RecoverNative(FGame, FProgress);
        EXPECT_EQ(ReadBytes(outside), "keep") << c.what;
        EXPECT_EQ(ReadBytes(FGame + "/System/De.u"), "de") << c.what;
        EXPECT_THAT(FProgress.Notices, ElementsAre(journal + " is no journal of this program (no plain file, too large, "
                                                             "or naming files outside the game folder) and was ignored."))
            << c.what;
        // Looks at the name itself, so a planted link still in place would be found whatever it
        // points to.
        EXPECT_FALSE(fs::exists(fs::symlink_status(journal))) << c.what;
        // One case makes this link; in the others remove finds nothing, which is no error.
        fs::remove(FGame + "/Linked");
    }
}

#ifndef _WIN32
// A folder of the game that is a link out of it: nothing is written or
// removed through it; a link to another folder of the game is followed.
TEST_F(NativeGame, ALinkOutOfTheGameFolderIsRefused) {
    fs::create_directories(FFolder / "shared maps");
    // The lower-case folder made by MakeGame has to go, or it could be chosen over the link.
    fs::remove(FGame + "/maps");
    fs::create_directory_symlink(FFolder / "shared maps", FGame + "/Maps");
    EXPECT_THAT(InstallRefusal(MyMod()), HasSubstr("/UT/Maps leads out of the game folder through a symbolic link"));
    EXPECT_TRUE(fs::is_empty(FFolder / "shared maps"));

    // Now the way back: the record names a file that does exist beyond the link, and removal must
    // leave it there.
    WriteBytes(FFolder / "shared maps/DM-Test.unr", "shared");
    WriteBytes(FGame + "/System/Manifest.ini",
               ManifestText(ServerWith({"Group=Maps"}, {"[Maps]", "File=Maps\\DM-Test.unr"})));
    EXPECT_THAT(Refusal([&] { Uninstall("Maps"); }), HasSubstr("leads out of the game folder"));

    fs::remove(FGame + "/Maps");
    fs::create_directories(FGame + "/Content/Maps");
    // A relative target is read from the folder holding the link, so this one stays inside the
    // game.
    fs::create_directory_symlink("Content/Maps", FGame + "/Maps");
    Install(MyMod());
    EXPECT_EQ(ReadBytes(FGame + "/Content/Maps/DM-Test.unr"), "map");
}

// A killed installation, by fork and SIGKILL, POSIX only.

// Kills a child installing at the nth Staged or Written report.
class KillAt : public TNativeProgress {
public:
    // n counts from 1 and applies to one kind of report: KillAt(false, 4) ignores Staged and ends
    // the process inside the fourth Written.
    KillAt(bool staged, int n) : TNativeProgress(nullptr), FStaged(staged), FLeft(n) {}
    void Staged(const std::string&) override { Count(FStaged); }
    void Written(const std::string&) override { Count(!FStaged); }

private:
    void Count(bool counts) {
        // SIGKILL cannot be caught, so no destructor or other clean-up runs. Testing counts first
        // keeps the other kind of report from lowering FLeft.
        if (counts && --FLeft == 0) ::raise(SIGKILL);
    }
    bool FStaged;
    int FLeft;
};

struct KillCase {
    bool staged;
    int n;
    bool complete;  // what the game is once the next run has recovered
};

// Staged reports come while the old game still stands, so even the fifth leads back to it. By the
// first Written report the outcome is settled, and recovery carries the installation to its end.
const KillCase kKillCases[] = {{true, 1, false}, {true, 5, false}, {false, 1, true}, {false, 4, true}};

TEST_F(NativeGame, AKillLeavesTheGameAsItWasOrFullyInstalled) {
    // Two new files, one that replaces a file of the game, one for an existing folder and one that
    // needs two new folders, so a half-done run would show.
    const std::vector<std::pair<std::string, std::string>> files = {{"System\\K1.u", "1"},
                                                                    {"System\\K2.u", "2"},
                                                                    {"System\\Engine.u", "new engine"},
                                                                    {"Maps\\K.unr", "m"},
                                                                    {"Music\\Sub\\K.umx", "u"}};
    const std::string archive =
        Archive(ModManifest("Killed", {"Group=Files"},
                            {"[Files]", "File=(Src=System\\K?.u)", "File=(Src=System\\Engine.u)",
                             "File=(Src=Maps\\K.unr)", "File=(Src=Music\\Sub\\K.umx)",
                             "AddIni=UnrealTournament.ini,Engine.GameEngine.ServerPackages=Killed"}),
                files);
    const std::string reference = FFolder / "Reference";
    MakeGame(reference, kServerLines);
    const auto old = Files(reference);
    // An undisturbed installation into a second game gives the result to compare with.
    Install(archive, reference);
    const auto complete = Files(reference);
    for (const KillCase& c : kKillCases) {
        fs::remove_all(FGame);
        MakeGame(FGame, kServerLines);
        const pid_t child = ::fork();
        if (child == 0) {
            // Should the kill not come, the child ends by _exit, without the destructors that
            // would remove the folder the parent still uses, and the WIFSIGNALED check fails.
            KillAt killer(c.staged, c.n);
            TUMOD opened;
            opened.Open(archive);
            NativeInstall(opened, FGame, killer);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << c.n;
        // Does the recovery a next run would begin with. A journal or temporary file left behind
        // fails the comparison too, since Files lists it.
        RecoverNative(FGame, FProgress);
        EXPECT_EQ(Files(FGame), c.complete ? complete : old) << c.staged << c.n;
    }
}
#endif

TEST_F(NativeGame, TheCommandLinePrintsEachChangeAndFailsWithTheMessage) {
    const std::string archive = MyMod();
    std::ostringstream out, err;
    EXPECT_EQ(RunCli({"install", archive, FGame, "--native"}, out, err), 0) << err.str();
    EXPECT_EQ(out.str(),
              "Written System\\MyMod.u\nWritten Maps\\DM-Test.unr\n"
              "Ini UnrealTournament.ini [Engine.GameEngine] ServerPackages=MyMod\n"
              "Ini UnrealTournament.ini [Engine.GameEngine] CacheSizeMegs=64\nInstalled MyMod\n");
    std::ostringstream out2, err2;
    EXPECT_EQ(RunCli({"uninstall", FGame, "MyMod", "--native"}, out2, err2), 0) << err2.str();
    // The added line is removed, while the replaced value goes back to the 4 it had before the
    // installation.
    EXPECT_EQ(out2.str(), "Removed System\\MyMod.u\nRemoved Maps\\DM-Test.unr\n"
                          "Ini UnrealTournament.ini [Engine.GameEngine] ServerPackages=MyMod removed\n"
                          "Ini UnrealTournament.ini [Engine.GameEngine] CacheSizeMegs=4 restored\nRemoved MyMod\n");
    std::ostringstream out3, err3;
    EXPECT_EQ(RunCli({"uninstall", FGame, "MyMod", "--native"}, out3, err3), 1);
    EXPECT_EQ(err3.str(), "tarnwick-cli: The product \"MyMod\" is not installed in this game.\n");
}

TEST_F(NativeGame, MessagesComeInTheLanguageAsked) {
    class German : public TNativeProgress {
    public:
        German() : TNativeProgress(LanguageTexts("German")) {}
    } german;
    TUMOD archive;
    archive.Open(Archive(ModManifest("Req", {"Requires=Needs"}, {"[Needs]", "Product=UTBonusPack4"}), {}));
    try {
        NativeInstall(archive, FGame, german);
        ADD_FAILURE() << "installed";
    } catch (const Exception& error) {
        EXPECT_STREQ(error.what(),
                     "Diese Installation benötigt „UTBonusPack4“, das in diesem Spiel nicht installiert ist.");
    }
    EXPECT_EQ(german.Message(nmInstalled, {"DE"}), "„DE“ wurde installiert.");
    EXPECT_EQ(TNativeProgress(nullptr).Message(nmInstalled, {"DE"}), "SomeStuff 67 DE");
}

struct IniEditCase {
    const char* text;
    bool parsed;
    const char* file;
    const char* section;
    const char* key;
    const char* value;
};

const IniEditCase kIniEditCases[] = {
    {"UnrealTournament.ini,Engine.GameEngine.ServerPackages=MyMod", true, "UnrealTournament.ini", "Engine.GameEngine",
     "ServerPackages", "MyMod"},
    {"mod\\System\\mod.ini,Core.System.Paths=../mod/*.u", true, "mod\\System\\mod.ini", "Core.System", "Paths",
     "../mod/*.u"},
    {"User.ini,Engine.Input.F5=Say a=b", true, "User.ini", "Engine.Input", "F5", "Say a=b"},
    {"NoComma.ini", false, "", "", "", ""},
    {"A.ini,NoDot=1", false, "", "", "", ""},
    {",A.B=1", false, "", "", "", ""},
};

TEST(ManifestForms, IniEditsSplitAtTheLastDotBeforeTheEqualsSign) {
    for (const IniEditCase& c : kIniEditCases) {
        TIniEdit edit;
        ASSERT_EQ(ParseIniEdit(c.text, true, edit), c.parsed) << c.text;
        if (!c.parsed) continue;
        EXPECT_EQ(edit.File, c.file);
        EXPECT_EQ(edit.Section, c.section);
        EXPECT_EQ(edit.Key, c.key);
        EXPECT_EQ(edit.Value, c.value);
        // Text gives back the same line, so an edit can be recorded as text and parsed again.
        EXPECT_EQ(edit.Text(), c.text);
    }
}

TEST(ManifestForms, ItemsAndWildcards) {
    EXPECT_EQ(ItemField("(Src=System\\A.u,Master=..\\A.u,Size=12,Flags=3)", "Src"), "System\\A.u");
    // Quotes are taken off, and the field's name matches in either case.
    EXPECT_EQ(ItemField("(Src=\"Maps\\B.unr\", Size=3)", "src"), "Maps\\B.unr");
    EXPECT_EQ(ItemField("(Size=3)", "Src"), "");
    // Both kinds of slash count as the same separator, and case is ignored.
    EXPECT_TRUE(MatchesWildcard("System\\Manifest.*", "system/MANIFEST.ini"));
    EXPECT_TRUE(MatchesWildcard("Textures\\?.utx", "Textures\\A.utx"));
    EXPECT_FALSE(MatchesWildcard("Textures\\?.utx", "Textures\\AB.utx"));
    // A pattern has to cover the whole name, so .uc does not pass as .u.
    EXPECT_FALSE(MatchesWildcard("*.u", "System\\A.uc"));
}

TEST(ManifestForms, IniLinesGiveBackTheBytesTheyDidNotChange) {
    // The samples include a doubled carriage return, a last line without an end, an empty text and
    // UTF-16 with the high byte first. Its length of 10 is given because the literal contains zero
    // bytes.
    for (const std::string& bytes : std::vector<std::string>{"; comment\n[A]\r\nK=1\r\r\n[B]\nX=2", "[A]\r\nK=1\r\n\r\n",
                                                             "", "\n\n", std::string("\xFE\xFF\0[\0A\0]\0\n", 10)}) {
        TIniLines ini = TIniLines::FromBytes(bytes);
        EXPECT_EQ(ini.ToBytes(), bytes);
        ini.AppendSection("C", {"Y=3", ""});
        ini.AppendToSection("A", {"K=2"});
        EXPECT_EQ(ini.FirstValue("c", "y"), "3");
        ini.RemoveSection("C");
        TSectionEdit a(ini, "A");
        // The line was added as K=2; the key's case and blanks around the value do not matter.
        EXPECT_TRUE(a.RemoveLast("k", " 2 "));
        a.Finish();
        // Where the text had no [A], AppendToSection made it, and taking out K=2 alone would leave
        // its header behind.
        if (bytes.find('A') == std::string::npos) ini.RemoveSection("A");
        EXPECT_EQ(ini.ToBytes(), bytes);
    }
}

TEST(ManifestForms, ASectionEditAddsAfterAKeysLastLine) {
    TIniLines ini = TIniLines::FromBytes("[A]\nK=1\nL=x\nK=2\nM=y\n\n[B]\n");
    TSectionEdit a(ini, "a");
    // The last K line is K=2, so 3 goes behind it and 4 behind 3. N has no line yet and goes after
    // M=y, before the blank line.
    a.AddAfterLast("K", "3");
    a.AddAfterLast("K", "4");
    a.AddAfterLast("N", "5");
    // Turns K=1 into K=one, keeping the key's spelling, which leaves four K lines: one, 2, 3 and
    // 4.
    a.SetFirst("k", "one");
    EXPECT_EQ(a.Count("K"), 4u);
    EXPECT_TRUE(a.Has("k", "ONE"));
    EXPECT_TRUE(a.RemoveLast("K", "4"));
    // With K=4 removed, K=3 is the last K line again, so 5 goes behind that.
    a.AddAfterLast("K", "5");
    a.Finish();
    EXPECT_EQ(ini.ToBytes(), "[A]\nK=one\nL=x\nK=2\nK=3\nK=5\nM=y\nN=5\n\n[B]\n");
}

}  // namespace
