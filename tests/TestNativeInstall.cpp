#include "TestHelpers.h"
#include "cli/mCli.h"
#include "fixtures/UmodWriter.h"
#include "install/mIniLines.h"
#include "install/mNativeInstall.h"
#include "install/mProducts.h"
#include "platform/Exception.h"
#include "platform/FileTransaction.h"
#include "platform/Paths.h"
#include "umod/ut_umods.h"

#include <csignal>
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// The game's own manifest, with further products' Group lines and sections.
std::string GameManifest(const std::vector<std::string>& groups = {}, const std::vector<std::string>& sections = {}) {
    std::vector<std::string> lines = {"[Setup]", "MasterProduct=UnrealTournament", "Group=SetupGroup",
                                      "Group=UnrealTournament"};
    lines.insert(lines.end(), groups.begin(), groups.end());
    lines.insert(lines.end(), {"", "[UnrealTournament]", "Caption=UT", "Version=469", "File=System\\Engine.u"});
    lines.insert(lines.end(), sections.begin(), sections.end());
    return ManifestText(lines);
}
const std::string kGameManifest = GameManifest();
const std::string kGameIni = ManifestText({"[Engine.GameEngine]", "CacheSizeMegs=4", "ServerPackages=SoldierSkins",
                                           "ServerPackages=CommandoSkins", "ServerActors=IpDrv.UdpBeacon", "",
                                           "[Engine.Player]", "ConfiguredInternetSpeed=20000"});

// A mod's System\Manifest.ini: [Setup] with these extra lines, then the
// given sections.
std::string ModManifest(const std::string& product, const std::vector<std::string>& setup,
                        const std::vector<std::string>& sections) {
    std::vector<std::string> lines = {"[Setup]", "Product=" + product, "Version=100", "Group=SetupGroup"};
    lines.insert(lines.end(), setup.begin(), setup.end());
    lines.insert(lines.end(), {"", "[SetupGroup]", "Copy=(Src=System\\Manifest.*,Flags=3)"});
    lines.insert(lines.end(), sections.begin(), sections.end());
    return ManifestText(lines);
}

// Every file under a folder with its content, and every folder.
std::map<std::string, std::string> Files(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& item : fs::recursive_directory_iterator(folder))
        files[fs::relative(item.path(), folder).string()] =
            item.is_regular_file() ? ReadBytes(item.path().string()) : "(folder)";
    return files;
}

class Recorder : public TNativeProgress {
public:
    void Written(const std::string& name) override { Lines.push_back("W " + name); }
    void Removed(const std::string& name) override { Lines.push_back("R " + name); }
    void IniEdited(const std::string& edit) override { Lines.push_back("I " + edit); }
    std::vector<std::string> Lines;
};

class NativeGame : public ::testing::Test {
protected:
    void SetUp() override {
        MakeGame(FGame);
        fs::create_directories(FHome);
    }
    static void MakeGame(const std::string& game) {
        fs::create_directories(game + "/System");
        fs::create_directories(game + "/maps");
        WriteBytes(game + "/System/Manifest.ini", kGameManifest);
        WriteBytes(game + "/System/UnrealTournament.ini", kGameIni);
        WriteBytes(game + "/System/Engine.u", "engine");
    }
    std::string Archive(const std::string& manifest, const std::vector<std::pair<std::string, std::string>>& files,
                        const std::string& name = "mod.umod") {
        TUmodWriter writer;
        writer.Add("System\\Manifest.ini", manifest);
        writer.Add("System\\Manifest.int", ManifestText({"[Setup]", "LocalProduct=The Mod"}));
        for (const auto& [entry, data] : files) writer.Add(entry, data);
        const std::string path = FFolder / name;
        writer.Save(path);
        return path;
    }
    std::string Install(const std::string& archivePath, const std::string& game = "") {
        TUMOD archive;
        archive.Open(archivePath);
        return NativeInstall(archive, game.empty() ? FGame : game, FProgress);
    }
    // The message of a refused installation, which must change nothing.
    std::string Refusal(const std::string& archivePath) {
        const auto before = Files(FFolder.Path());
        try {
            Install(archivePath);
        } catch (const std::exception& error) {
            EXPECT_EQ(Files(FFolder.Path()), before) << error.what();
            return error.what();
        }
        ADD_FAILURE() << "installed";
        return {};
    }
    std::string MyMod() {
        return Archive(
            ModManifest("MyMod", {"Requires=UTRequirement", "Group=MyModGroup"},
                        {"[UTRequirement]", "Product=UnrealTournament", "Version=436", "[MyModGroup]",
                         "File=(Src=System\\MyMod.u,Master=System\\MyMod.u,Size=3)", "Copy=(Src=Maps\\DM-Test.unr)",
                         "AddIni=UnrealTournament.ini,Engine.GameEngine.ServerPackages=MyMod",
                         "Ini=UnrealTournament.ini,Engine.GameEngine.CacheSizeMegs=64"}),
            {{"System\\MyMod.u", "mod"}, {"Maps\\DM-Test.unr", "map"}});
    }

    TTestFolder FFolder;
    const std::string FGame = FFolder / "UT";
    const std::string FHome = FFolder / "home";
    TScopedEnvironment FHomeVariable{"HOME", FHome.c_str()};
    Recorder FProgress;
};

TEST_F(NativeGame, CopiesTheFilesEditsTheIniOnceAndRecordsTheProduct) {
    const std::string archive = MyMod();
    EXPECT_EQ(Install(archive), "MyMod");
    EXPECT_EQ(ReadBytes(FGame + "/System/MyMod.u"), "mod");
    EXPECT_EQ(ReadBytes(FGame + "/maps/DM-Test.unr"), "map");  // lands in the existing folder
#ifdef _WIN32
    EXPECT_EQ(ResolveCase(FGame + "\\MAPS"), FGame + "/maps");  // one folder, spelled as it was
#else
    EXPECT_FALSE(PathExists(FGame + "/Maps"));
#endif
    Install(archive);  // again: no value twice
    EXPECT_EQ(ReadBytes(FGame + "/System/UnrealTournament.ini"),
              ManifestText({"[Engine.GameEngine]", "CacheSizeMegs=64", "ServerPackages=SoldierSkins",
                            "ServerPackages=CommandoSkins", "ServerPackages=MyMod", "ServerActors=IpDrv.UdpBeacon", "",
                            "[Engine.Player]", "ConfiguredInternetSpeed=20000"}));
    EXPECT_EQ(ReadBytes(FGame + "/System/Manifest.ini"),
              ManifestText({"[Setup]",
                            "MasterProduct=UnrealTournament",
                            "Group=SetupGroup",
                            "Group=UnrealTournament",
                            "Group=MyMod",
                            "",
                            "[UnrealTournament]",
                            "Caption=UT",
                            "Version=469",
                            "File=System\\Engine.u",
                            "",
                            "[MyMod]",
                            "Caption=The Mod",
                            "Version=100",
                            "Requires=UnrealTournament",
                            "File=System\\MyMod.u",
                            "File=Maps\\DM-Test.unr",
                            "AddIni=UnrealTournament.ini,Engine.GameEngine.ServerPackages=MyMod",
                            "Ini=UnrealTournament.ini,Engine.GameEngine.CacheSizeMegs=64",
                            "IniBefore=UnrealTournament.ini,Engine.GameEngine.CacheSizeMegs=4"}));
    EXPECT_THAT(ReadGameProducts(FGame, "").Captions, ElementsAre("SetupGroup", "UnrealTournament", "MyMod"));
}

TEST_F(NativeGame, RemovalLeavesTheGameAsItWas) {
    const auto before = Files(FGame);
    Install(MyMod());
    FProgress.Lines.clear();
    NativeUninstall(FGame, "MyMod", FProgress);
    EXPECT_EQ(Files(FGame), before);
    EXPECT_THAT(FProgress.Lines, ElementsAre("R System\\MyMod.u", "R Maps\\DM-Test.unr",
                                             "I UnrealTournament.ini [Engine.GameEngine] ServerPackages=MyMod removed",
                                             "I UnrealTournament.ini [Engine.GameEngine] CacheSizeMegs=4 restored"));
    EXPECT_THROW(NativeUninstall(FGame, "MyMod", FProgress), std::exception);
}

struct RequirementCase {
    std::vector<std::string> requirement;
    const char* message;  // empty: installs
};

const RequirementCase kRequirementCases[] = {
    {{"Product=UTBonusPack4", "Version=100"}, "requires \"UTBonusPack4\", which is not installed"},
    {{"Product=UnrealTournament", "Version=470"},
     "requires \"UnrealTournament\" version 470 or later; the game has version 469"},
    {{"Product=UnrealTournament", "Version=469"}, ""},
    {{"Product=UnrealTournament"}, ""},
};

TEST_F(NativeGame, RefusesAnUnmetRequirementNamingIt) {
    int n = 0;
    for (const RequirementCase& c : kRequirementCases) {
        std::vector<std::string> sections = {"[Needs]"};
        sections.insert(sections.end(), c.requirement.begin(), c.requirement.end());
        sections.insert(sections.end(), {"[Files]", "File=(Src=System\\Req.u)"});
        const std::string archive =
            Archive(ModManifest("Req" + std::to_string(++n), {"Requires=Needs", "Group=Files"}, sections),
                    {{"System\\Req.u", "r"}});
        if (*c.message)
            EXPECT_THAT(Refusal(archive), HasSubstr(c.message));
        else
            EXPECT_NO_THROW(Install(archive));
    }
}

TEST_F(NativeGame, AFileAnotherProductListsStays) {
    // Installed by the game's setup program, in its form.
    WriteBytes(FGame + "/System/Manifest.ini",
               GameManifest({"Group=Other"}, {"", "[Other]", "File=system\\shared.u", "Version=1",
                                              "AddIni=UnrealTournament.ini,Engine.GameEngine.ServerPackages=Shared"}));
    WriteBytes(FGame + "/System/Shared.u", "old shared");
    Install(Archive(ModManifest("Mine", {"Group=Files"},
                                {"[Files]", "File=(Src=System\\Shared.u)", "File=(Src=System\\Mine.u)",
                                 "AddIni=UnrealTournament.ini,Engine.GameEngine.ServerPackages=Shared"}),
                    {{"System\\Shared.u", "new shared"}, {"System\\Mine.u", "mine"}}));
    NativeUninstall(FGame, "Mine", FProgress);
    EXPECT_EQ(ReadBytes(FGame + "/System/Shared.u"), "new shared");
    EXPECT_FALSE(PathExists(FGame + "/System/Mine.u"));
    EXPECT_THAT(ReadBytes(FGame + "/System/UnrealTournament.ini"), HasSubstr("ServerPackages=Shared"));
    NativeUninstall(FGame, "Other", FProgress);
    EXPECT_FALSE(PathExists(FGame + "/System/Shared.u"));
    EXPECT_EQ(ReadBytes(FGame + "/System/UnrealTournament.ini"), kGameIni + ManifestText({}));
    EXPECT_THAT(ReadGameProducts(FGame, "").Captions, ElementsAre("SetupGroup", "UnrealTournament"));
}

TEST_F(NativeGame, WildcardsTakeEveryMatchingEntryButNeverTheGamesManifest) {
    Install(Archive(
        ModManifest("Skins", {"Group=Files", "Group=Extras"},
                    {"[Files]", "Copy=(Src=Textures\\*.utx)", "File=(Src=System\\Sk?ns.u)", "Copy=(Src=System\\*.ini)",
                     "[Extras]", "Optional=True", "Selected=False", "File=(Src=Help\\Extra.txt)"}),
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
    EXPECT_EQ(ReadBytes(FGame + "/System/Skins.u"), "s");
    EXPECT_THAT(ReadBytes(FGame + "/System/Manifest.ini"), HasSubstr("MasterProduct=UnrealTournament"));
    EXPECT_FALSE(PathExists(FGame + "/System/Manifest.int"));
}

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
    {{"File=(Src=System\\.\\.tarnwick-transaction)"}, {{"System\\.\\.tarnwick-transaction", "x"}}, "was refused"},
};

TEST_F(NativeGame, RefusesPathsOutOfTheGameFolderChangingNothing) {
    for (const HostileCase& c : kHostileCases) {
        std::vector<std::string> group = {"[Files]"};
        group.insert(group.end(), c.group.begin(), c.group.end());
        EXPECT_THAT(Refusal(Archive(ModManifest("Evil", {"Group=Files"}, group), c.files)), HasSubstr(c.message));
    }
    TUmodWriter overlapping;
    overlapping.Add("System\\Manifest.ini", ModManifest("Evil", {"Group=Files"}, {"[Files]", "Copy=(Src=Maps\\*)"}));
    overlapping.Add("Maps\\A.unr", "aaaa").Add("Maps\\B.unr", "bbbb");
    overlapping.Entry(2).Offset = static_cast<int32_t>(overlapping.Build().find("aaaa") + 1);
    overlapping.Save(FFolder / "overlapping.umod");
    EXPECT_THAT(Refusal(FFolder / "overlapping.umod"), HasSubstr("share their data"));
    EXPECT_THAT(Refusal(Archive(ModManifest("Evil]", {}, {}), {})), HasSubstr("cannot be recorded"));
    EXPECT_THAT(Refusal(Archive(ModManifest("UnrealTournament", {}, {}), {})), HasSubstr("the game itself"));
}

TEST_F(NativeGame, RefusesARecordThatNamesFilesOutsideTheGame) {
    WriteBytes(FFolder / "outside.txt", "keep");
    WriteBytes(FGame + "/System/Manifest.ini",
               GameManifest({"Group=Evil"}, {"[Evil]", "File=System\\Engine.u", "File=..\\outside.txt"}));
    EXPECT_THROW(NativeUninstall(FGame, "Evil", FProgress), std::exception);
    EXPECT_EQ(ReadBytes(FFolder / "outside.txt"), "keep");
    EXPECT_EQ(ReadBytes(FGame + "/System/Engine.u"), "engine");
    EXPECT_THROW(NativeUninstall(FGame, "UnrealTournament", FProgress), std::exception);
}

TEST_F(NativeGame, KeepsAUtf16ManifestInItsForm) {
    std::string utf16 = "\xFF\xFE";
    for (char c : kGameManifest) utf16 += std::string{c, '\0'};
    WriteBytes(FGame + "/System/Manifest.ini", utf16);
    Install(MyMod());
    EXPECT_EQ(ReadBytes(FGame + "/System/Manifest.ini").substr(0, 4), std::string("\xFF\xFE[\0", 4));
    EXPECT_THAT(ReadGameProducts(FGame, "").Captions, ElementsAre("SetupGroup", "UnrealTournament", "MyMod"));
    NativeUninstall(FGame, "MyMod", FProgress);
    EXPECT_EQ(ReadBytes(FGame + "/System/Manifest.ini"), utf16);
}

TEST_F(NativeGame, AFolderInTheWayRefusesTheInstallationBeforeAnyRename) {
    fs::create_directories(FGame + "/System/MyMod.u");
    const auto before = Files(FGame);
    EXPECT_THAT(Refusal(MyMod()), HasSubstr("Cannot replace the folder"));
    EXPECT_EQ(Files(FGame), before);
    EXPECT_FALSE(PathExists(FGame + "/System/.tarnwick-transaction"));
}

TEST_F(NativeGame, TwoRunsOnOneGameAtOnceAreRefused) {
    const std::string journal = FGame + "/System/.tarnwick-transaction";
    TFileTransaction running(journal);
    running.StageBytes(FGame + "/System/New.u", "new");
    EXPECT_THROW(TFileTransaction second(journal), Exception);
    EXPECT_THAT(Refusal(MyMod()), HasSubstr("Another installation into this game is under way"));
}

TEST_F(NativeGame, EditsThePerUserIniWhereTheNativeBuildKeepsIt) {
    fs::create_directories(FHome + "/.utpg/System");
    WriteBytes(FHome + "/.utpg/System/unrealtournament.ini", kGameIni);
    Install(MyMod());
    EXPECT_THAT(ReadBytes(FHome + "/.utpg/System/unrealtournament.ini"), HasSubstr("ServerPackages=MyMod"));
    EXPECT_EQ(ReadBytes(FGame + "/System/UnrealTournament.ini"), kGameIni);
    NativeUninstall(FGame, "MyMod", FProgress);
    EXPECT_EQ(ReadBytes(FHome + "/.utpg/System/unrealtournament.ini"), kGameIni);
}

#ifndef _WIN32
// A killed installation, by fork and SIGKILL, POSIX only.

// Kills a child installing at the nth Staged or Written report.
class KillAt : public TNativeProgress {
public:
    KillAt(bool staged, int n) : FStaged(staged), FLeft(n) {}
    void Staged(const std::string&) override { Count(FStaged); }
    void Written(const std::string&) override { Count(!FStaged); }

private:
    void Count(bool counts) {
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

const KillCase kKillCases[] = {{true, 1, false}, {true, 5, false}, {false, 1, true}, {false, 4, true}};

TEST_F(NativeGame, AKillLeavesTheGameAsItWasOrFullyInstalled) {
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
    MakeGame(reference);
    const auto old = Files(reference);
    Install(archive, reference);
    const auto complete = Files(reference);
    for (const KillCase& c : kKillCases) {
        fs::remove_all(FGame);
        MakeGame(FGame);
        const pid_t child = ::fork();
        if (child == 0) {
            KillAt killer(c.staged, c.n);
            TUMOD opened;
            opened.Open(archive);
            NativeInstall(opened, FGame, killer);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << c.n;
        RecoverNative(FGame);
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
    EXPECT_THAT(out2.str(), HasSubstr("Removed System\\MyMod.u\n"));
    std::ostringstream out3, err3;
    EXPECT_EQ(RunCli({"uninstall", FGame, "MyMod", "--native"}, out3, err3), 1);
    EXPECT_THAT(err3.str(), HasSubstr("\"MyMod\" is not installed in this game."));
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
        EXPECT_EQ(edit.Text(), c.text);
    }
}

TEST(ManifestForms, ItemsAndWildcards) {
    EXPECT_EQ(ItemField("(Src=System\\A.u,Master=..\\A.u,Size=12,Flags=3)", "Src"), "System\\A.u");
    EXPECT_EQ(ItemField("(Src=\"Maps\\B.unr\", Size=3)", "src"), "Maps\\B.unr");
    EXPECT_EQ(ItemField("(Size=3)", "Src"), "");
    EXPECT_TRUE(MatchesWildcard("System\\Manifest.*", "system/MANIFEST.ini"));
    EXPECT_TRUE(MatchesWildcard("Textures\\?.utx", "Textures\\A.utx"));
    EXPECT_FALSE(MatchesWildcard("Textures\\?.utx", "Textures\\AB.utx"));
    EXPECT_FALSE(MatchesWildcard("*.u", "System\\A.uc"));
}

TEST(ManifestForms, IniLinesKeepWhatTheyDoNotChange) {
    TIniLines ini = TIniLines::FromBytes("; comment\n[A]\nK=1\n\n[B]\nX=2\n");
    EXPECT_TRUE(ini.AddValue("a", "k", "2"));
    EXPECT_FALSE(ini.AddValue("A", "K", " 2 "));
    EXPECT_TRUE(ini.AddValue("C", "Y", "3"));
    EXPECT_EQ(ini.ToBytes(), "; comment\n[A]\nK=1\nk=2\n\n[B]\nX=2\n\n[C]\nY=3\n");
    ini.RemoveSection("C");
    EXPECT_TRUE(ini.RemoveValue("A", "K", "2"));
    EXPECT_EQ(ini.ToBytes(), "; comment\n[A]\nK=1\n\n[B]\nX=2\n");
}

}  // namespace
