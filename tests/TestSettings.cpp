// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "CliRun.h"
#include "TestHelpers.h"
#include "app/mFunctions.h"
#include "app/mLanguage.h"
#include "fixtures/UmodWriter.h"
#include "platform/Exception.h"
#include "platform/ProfileFile.h"
#include "platform/StringCompare.h"
#include "platform/TempFolder.h"
#include "platform/TextCodec.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

namespace fs = std::filesystem;
using ::testing::ElementsAre;

namespace {

// Records what the settings load does to the main window.
class TRecordingTarget : public TSettingsTarget {
public:
    std::vector<std::string> Calls;
    std::string Destination;
    std::vector<std::string> History;
    bool Maximized = false;
    int Left = 10, Top = 20, Width = 800, Height = 600, Folders = 250;

    void PrepareWindow(const std::string&) override { Calls.push_back("prepare"); }
    void ApplySettings(const TWindowSettings& settings) override {
        const auto number = [&](const char* name, const std::optional<int>& value) {
            if (value) Calls.push_back(name + std::to_string(*value));
        };
        number("width ", settings.Width);
        number("height ", settings.Height);
        number("left ", settings.Left);
        number("top ", settings.Top);
        if (settings.Maximized) Calls.push_back(*settings.Maximized ? "maximized" : "normal");
        number("folders ", settings.FolderView);
        for (const std::string& folder : settings.DestinationHistory) Calls.push_back("history " + folder);
        if (settings.Destination) Calls.push_back((settings.FixedFolder ? "fixed " : "dest ") + *settings.Destination);
        if (settings.OpenFilter) Calls.push_back("filter " + *settings.OpenFilter);
    }
    // A maximized window comes back to its normal size on the way.
    TWindowState WindowState() override {
        TWindowState state{Destination, History, Maximized, Left, Top, Width, Height, Folders};
        if (Maximized) {
            state.Width = 640;
            state.Height = 480;
        }
        return state;
    }
};

const char* const kComplete =
    "[Main]\r\nSplash=True\r\nbNoManifest=False\r\nbLogFile=1\r\nLanguage=English\r\nHWndSize=800,600\r\n"
    "HWndPos=10,20\r\nbMaximized=true\r\nFolderView=230\r\nDestPath=/srv/ut\r\nStdExtract=False\r\n"
    "StdFolder=/opt/std\r\nShell=false\r\n"
    "[PathMRU]\r\nNumMRU=3\r\nMRU0=/a\r\nMRU1=/b\r\n"
    "[UModDefs]\r\nNumDefs=2\r\nDef0=All|*.umod\r\nDef1=UMOD|*.umod\r\n"
    "[ViewableFiles]\r\nNumFileExt=2\r\nFileExt0=txt\r\nFileExt1=ini\r\n"
    "[InstalledGames]\r\nNumGames=3\r\nGame0=Zeta|/games/z\r\nGame1=alpha\r\nGame2=Mid|/m|extra\r\n";

class Settings : public ::testing::Test {
protected:
    void SetUp() override {
        SetProgramFolder(FFolder.Path());
        FContext.emplace();
    }
    void TearDown() override { SetProgramFolder(""); }
    std::string Load(const std::string& file) {
        WriteBytes(FFolder / "Tarnwick.ini", file);
        try {
            LoadSettings(FTarget, *FContext, "/home/me/Pack.umod");
        } catch (const Exception& error) {
            return error.what();
        }
        return "loaded";
    }
    TTestFolder FFolder;
    TScopedEnvironment FTmpdir{kTempVariable, FFolder.Path().c_str()};
    TRecordingTarget FTarget;
    std::optional<TProgramContext> FContext;
};

TEST_F(Settings, LoadsEverythingInItsOrder) {
    EXPECT_EQ(Load(kComplete), "loaded");
    EXPECT_THAT(FTarget.Calls,
                ElementsAre("prepare", "width 800", "height 600", "left 10", "top 20", "maximized", "folders 230",
                            "history /a", "history /b", "history ", "dest /srv/ut", "filter All|*.umod|UMOD|*.umod"));
    const TProgramContext& values = *FContext;
    EXPECT_FALSE(values.bNoManifest);
    EXPECT_TRUE(values.bLogFile);
    EXPECT_EQ(values.Language(), "English");
    EXPECT_THAT(values.ViewableExts, ElementsAre("txt", "ini"));
    EXPECT_EQ(values.ParamUMod, "/home/me/Pack.umod");  // "false" is not "False"
    EXPECT_EQ(values.SettingsPath, FFolder / "Tarnwick.ini");
    ASSERT_EQ(values.Games.Count(), 3u);
    EXPECT_EQ(values.Games[0].Name, "alpha");
    EXPECT_EQ(values.Games[0].Folder, "");
    EXPECT_EQ(values.Games[1].Folder, "/m");
    EXPECT_EQ(values.Games[2].Name, "Zeta");
    EXPECT_TRUE(fs::is_directory(FFolder / "TW14TMP32"));
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
    return text.replace(text.find(from), from.size(), to);
}

struct StopCase {
    std::string file;
    std::string message;
    std::string lastCall;
};

TEST_F(Settings, AConversionErrorStopsTheLoadAtItsStep) {
    const StopCase cases[] = {
        {"", "'' is not a valid boolean value", "prepare"},
        {Replace(kComplete, "bNoManifest=False", "bNoManifest=yes"), "'yes' is not a valid boolean value", "prepare"},
        {Replace(kComplete, "HWndSize=800,600", "HWndSize=800"), "'' is not a valid integer value", "width 800"},
        {Replace(kComplete, "HWndPos=10,20", "HWndPos=1 0,20"), "'1 0' is not a valid integer value", "height 600"},
        {Replace(kComplete, "StdExtract=False", "StdExtract="), "'' is not a valid boolean value", "history "},
    };
    for (const StopCase& c : cases) {
        FTarget.Calls.clear();
        FContext.emplace();
        EXPECT_EQ(Load(c.file), c.message);
        EXPECT_EQ(FTarget.Calls.back(), c.lastCall) << c.message;
        EXPECT_EQ(FContext->ParamUMod, "");
    }
}

TEST_F(Settings, ReadsEachBooleanItsOwnWay) {
    Load(Replace(Replace(Replace(kComplete, "bMaximized=true", "bMaximized=1"), "Shell=false", "Shell=False"),
                 "StdExtract=False", "StdExtract=-1"));
    EXPECT_THAT(FTarget.Calls, ::testing::Contains("normal"));
    EXPECT_THAT(FTarget.Calls, ::testing::Contains("fixed /opt/std"));
    EXPECT_EQ(FContext->ParamUMod, "");
    EXPECT_FALSE(StrToBool("0"));
    EXPECT_TRUE(StrToBool("TRUE"));
    EXPECT_TRUE(IsTrueUnlessFalse(""));
    EXPECT_TRUE(IsTrueUnlessFalse("false"));
    EXPECT_FALSE(IsTrueUnlessFalse("False"));
    EXPECT_EQ(StrToIntDef("12x", 0), 0);
    EXPECT_EQ(StrToIntDef("-7", 0), -7);
    EXPECT_EQ(StrToIntDef("99999999999", 0), 0);
}

// A count larger than the keys present appends empty items, as the file
// format says, up to 10,000; above that it is clamped to the keys present, so
// that a count of two thousand million in a small file cannot hang the start.
TEST_F(Settings, HugeCountsAreClampedToTheKeysPresent) {
    const std::pair<std::string, size_t> extensionCases[] = {
        {"-5", 0}, {"3", 3}, {"10000", 10000}, {"10001", 2}, {"2000000000", 2},
    };
    for (const auto& [count, expected] : extensionCases) {
        FContext.emplace();
        EXPECT_EQ(Load(Replace(kComplete, "NumFileExt=2", "NumFileExt=" + count)), "loaded");
        EXPECT_EQ(FContext->ViewableExts.size(), expected) << count;
    }

    std::string file = kComplete;
    for (const std::string key : {"NumMRU=", "NumDefs=", "NumFileExt=", "NumGames="}) {
        const size_t value = file.find(key) + key.size();
        file.replace(value, file.find("\r\n", value) - value, "2000000000");
    }
    // Numbered keys count once each, in any letter case, without leading zeros.
    file = Replace(file, "MRU1=/b\r\n", "MRU1=/b\r\nmru1=/again\r\nMRU01=/zero\r\nMRUx=/x\r\n");
    FTarget.Calls.clear();
    FContext.emplace();
    EXPECT_EQ(Load(file), "loaded");
    EXPECT_THAT(FTarget.Calls,
                ElementsAre("prepare", "width 800", "height 600", "left 10", "top 20", "maximized", "folders 230",
                            "history /a", "history /b", "dest /srv/ut", "filter All|*.umod|UMOD|*.umod"));
    EXPECT_THAT(FContext->ViewableExts, ElementsAre("txt", "ini"));
    EXPECT_EQ(FContext->Games.Count(), 3u);
}

// A run killed while writing may have left temporaries in the settings
// folder and in TW14TMP32; a TW14TMP32 that others may enter is made private.
TEST_F(Settings, TheLoadTidiesTheFoldersItWritesTo) {
    fs::create_directory(FFolder / "TW14TMP32");
#ifndef _WIN32
    ::chmod((FFolder / "TW14TMP32").c_str(), 0755);
#endif
    WriteBytes(FFolder / "TW14TMP32/.tarnwick-1-0.tmp", "left by a killed run");
    WriteBytes(FFolder / ".tarnwick-1-1.tmp", "left by a killed run");
    EXPECT_EQ(Load(kComplete), "loaded");
#ifndef _WIN32
    EXPECT_EQ(fs::status(FFolder / "TW14TMP32").permissions(), fs::perms::owner_all);
#endif
    EXPECT_EQ(TreeListing(FFolder.Path()), "TW14TMP32/\nTarnwick.ini\n");
}

struct FieldCase {
    std::string value;
    int n;
    std::string field;
};

TEST(GetField, CutsAtTheSeparator) {
    const FieldCase cases[] = {
        {"a|b|c", 2, "b"}, {"a|b|c", 3, "c"}, {"a|b|c", 4, ""}, {"a", 2, ""},
        {"", 1, ""},       {"a||c", 2, ""},   {"|x", 1, ""},    {"Name|/g|x", 2, "/g"},
    };
    for (const FieldCase& c : cases) EXPECT_EQ(GetField(c.value, "|", c.n), c.field) << c.value << " " << c.n;
}

TEST_F(Settings, SavesTheNormalBoundsOfAMaximizedWindow) {
    WriteBytes(FFolder / "Tarnwick.ini", "[Main]\r\nbMaximized=False\r\n[PathMRU]\r\nNumMRU=5\r\nMRU4=/old\r\n");
    FTarget.Maximized = true;
    FTarget.Destination = "/dest";
    FTarget.History = {"/x", "/y"};
    SaveSettings(FTarget);
    EXPECT_EQ(ReadBytes(FFolder / "Tarnwick.ini"),
              "[Main]\r\nbMaximized=True\r\nDestPath=/dest\r\nHWndPos=10,20\r\nHWndSize=640,480\r\n"
              "FolderView=250\r\n\r\n[PathMRU]\r\nNumMRU=2\r\nMRU0=/x\r\nMRU1=/y\r\n");
}

TEST_F(Settings, ShowsTheSplashUnlessItIsExactlyFalse) {
    const std::pair<std::string, bool> cases[] = {
        {"[Main]\nSplash=False\n", false}, {"[Main]\nSplash=false\n", true}, {"[Main]\nSplash=True\n", true},
        {"[Main]\nSplash=\n", true},       {"[Other]\nSplash=False\n", true},
    };
    for (const auto& [file, wanted] : cases) {
        WriteBytes(FFolder / "Tarnwick.ini", file);
        EXPECT_EQ(SplashWanted(FFolder / "Tarnwick.ini"), wanted) << file;
    }
    EXPECT_TRUE(SplashWanted(FFolder / "missing.ini"));
}

TEST_F(Settings, AReadOnlyProgramFolderKeepsItsSettingsInTheUsersConfigFolder) {
    WriteBytes(FFolder / "Tarnwick.ini", "[Main]\r\nLanguage=German\r\n");
    TScopedEnvironment config(kConfigVariable, (FFolder / "config").c_str());
    const std::string own = ChooseSettingsFile(FFolder.Path() + "/", false).Path;
    EXPECT_EQ(own, FFolder / "config/Tarnwick/Tarnwick.ini");
    EXPECT_EQ(ReadBytes(own), "[Main]\r\nLanguage=German\r\n");
    WriteBytes(own, "[Main]\r\nLanguage=English\r\n");
    ChooseSettingsFile(FFolder.Path() + "/", false);
    EXPECT_EQ(ReadBytes(own), "[Main]\r\nLanguage=English\r\n");  // copied only the first time
}

// As a package installs it: the shipped file without any write permission,
// in a folder that root could write all the same.
TEST_F(Settings, AnInstalledProgramsDefaultsLeadToASettingsFileTheUserCanWrite) {
    const std::string shipped = FFolder / "Tarnwick.ini";
    WriteBytes(shipped, "[Main]\r\nLanguage=German\r\n");
    TScopedEnvironment config(kConfigVariable, (FFolder / "config").c_str());
    EXPECT_EQ(SettingsFilePath(), shipped);
    ASSERT_EQ(::chmod(shipped.c_str(), 0444), 0);
    const std::string own = SettingsFilePath();
    EXPECT_EQ(own, FFolder / "config/Tarnwick/Tarnwick.ini");
    WriteSetting("Main", "Language", "English");
    EXPECT_EQ(TProfileFile(own).ReadString("Main", "Language"), "English");
    EXPECT_EQ(ReadBytes(shipped), "[Main]\r\nLanguage=German\r\n");
}

TEST_F(Settings, LanguageTextRereadsTheFileAndKeepsTheLastTexts) {
    fs::create_directories(FFolder / "Languages");
    WriteBytes(FFolder / "Languages/Test.lng", "[SomeStuff]\r\n9=No such folder.\r\n28=OK\r\n");
    FContext->SetLanguage("Test");
    EXPECT_EQ(LanguageText(9), "No such folder.");
    WriteBytes(FFolder / "Languages/Test.lng", "[SomeStuff]\r\n9=Changed.\r\n");
    EXPECT_EQ(LanguageText(9), "Changed.");
    EXPECT_EQ(LanguageText(28), "");
    FContext->SetLanguage("Gone");
    EXPECT_EQ(LanguageText(9), "Changed.");
}

struct CompareCase {
    std::string a;
    std::string b;
};

TEST(StringCompare, SortsLikeTheWindowsWordSort) {
    const CompareCase ascending[] = {
        {"abc", "Abc"},       {"Abc", "abd"},         {"a", "B"},          {"coop", "co-op"},
        {"co-op", "copy"},    {"its", "it's"},        {"!x", "1"},         {"1", "a"},
        {"10x", "9"},         {"Game", "Game One"},   {"Unreal", "UT2004"},
    };
    for (const CompareCase& c : ascending) {
        EXPECT_LT(lstrcmpA(c.a, c.b), 0) << c.a << " < " << c.b;
        EXPECT_GT(lstrcmpA(c.b, c.a), 0) << c.b << " > " << c.a;
    }
    EXPECT_EQ(lstrcmpA("Same", "Same"), 0);
}

// Each run ascends as Windows' lstrcmpA orders it (English locale, code page
// 1252).
const std::vector<std::string> kAccentRuns[] = {
    // utex Utex Ütex Uz Zz
    {"utex", "Utex", "\xDCtex", "Uz", "Zz"},
    // Emil émile Émile Eve Zed
    {"Emil", "\xE9mile", "\xC9mile", "Eve", "Zed"},
    // a A ª á Á à À â Â ä Ä ã Ã å Å b
    {"a", "A", "\xAA", "\xE1", "\xC1", "\xE0", "\xC0", "\xE2", "\xC2", "\xE4", "\xC4", "\xE3", "\xC3", "\xE5",
     "\xC5", "b"},
    // ad æ Ae Æ af
    {"ad", "\xE6", "Ae", "\xC6", "af"},
    // c C ç Ç d D ð Ð e
    {"c", "C", "\xE7", "\xC7", "d", "D", "\xF0", "\xD0", "e"},
    // e E é É è È ê Ê ë Ë f F ƒ g
    {"e", "E", "\xE9", "\xC9", "\xE8", "\xC8", "\xEA", "\xCA", "\xEB", "\xCB", "f", "F", "\x83", "g"},
    // i I í Í ì Ì î Î ï Ï j
    {"i", "I", "\xED", "\xCD", "\xEC", "\xCC", "\xEE", "\xCE", "\xEF", "\xCF", "j"},
    // n N ñ Ñ o O º ó Ó ò Ò ô Ô ö Ö õ Õ ø Ø p
    {"n", "N", "\xF1", "\xD1", "o", "O", "\xBA", "\xF3", "\xD3", "\xF2", "\xD2", "\xF4", "\xD4", "\xF6", "\xD6",
     "\xF5", "\xD5", "\xF8", "\xD8", "p"},
    // od œ Œ of
    {"od", "\x9C", "\x8C", "of"},
    // s S š Š sr ß ßa ssb st
    {"s", "S", "\x9A", "\x8A", "sr", "\xDF", "\xDF" "a", "ssb", "st"},
    // tg þ Þ ti
    {"tg", "\xFE", "\xDE", "ti"},
    // u U ú Ú ù Ù û Û ü Ü v
    {"u", "U", "\xFA", "\xDA", "\xF9", "\xD9", "\xFB", "\xDB", "\xFC", "\xDC", "v"},
    // y Y ý Ý ÿ Ÿ z Z ž Ž
    {"y", "Y", "\xFD", "\xDD", "\xFF", "\x9F", "z", "Z", "\x9E", "\x8E"},
    // ae Ae aé Aé áe
    {"ae", "Ae", "a\xE9", "A\xE9", "\xE1" "e"},
    // eá éa Éa
    {"e\xE1", "\xE9" "a", "\xC9" "a"},
    // ea e'a e-a éa é-a
    {"ea", "e'a", "e-a", "\xE9" "a", "\xE9-a"},
    // Ollie Olmuhle Olmühle Ölmühle Öl-Mühle
    {"Ollie", "Olmuhle", "Olm\xFChle", "\xD6lm\xFChle", "\xD6l-M\xFChle"},
};

// Windows ties each pair; here the tie-break orders them, but each sorts like
// its twin against any other string.
const CompareCase kWindowsTies[] = {
    {"\xDF", "ss"},     // ß ss
    {"\xE6", "ae"},     // æ ae
    {"\xC6", "AE"},     // Æ AE
    {"\x9C", "oe"},     // œ oe
    {"\x8C", "OE"},     // Œ OE
    {"\xFE", "th"},     // þ th
    {"\xDE", "TH"},     // Þ TH
    {"\xDFt", "sst"},   // ßt sst
};

// The same strings stored as UTF-8, as the program reads them from anywhere.
std::vector<std::pair<std::string, std::string>> InBothEncodings(const std::string& a, const std::string& b) {
    return {{a, b}, {DisplayText(a), DisplayText(b)}, {a, DisplayText(b)}, {DisplayText(a), b}};
}

TEST(StringCompare, SortsCodePageLettersWithTheirBaseLetter) {
    for (const auto& run : kAccentRuns)
        for (size_t i = 0; i < run.size(); ++i)
            for (size_t j = i + 1; j < run.size(); ++j)
                for (const auto& [a, b] : InBothEncodings(run[i], run[j])) {
                    EXPECT_LT(lstrcmpA(a, b), 0) << DisplayText(a) << " < " << DisplayText(b);
                    EXPECT_GT(lstrcmpA(b, a), 0) << DisplayText(b) << " > " << DisplayText(a);
                }
}

TEST(StringCompare, ExpandedLettersSortLikeTheirSpelling) {
    for (const CompareCase& tie : kWindowsTies)
        for (const auto& [a, b] : InBothEncodings(tie.a, tie.b)) {
            const int order = lstrcmpA(a, b);
#ifndef _WIN32
            // Windows' own CompareStringW (as Wine has it) finds a ligature
            // and its spelling equal; breaking the tie is the emulation's.
            EXPECT_NE(order, 0) << DisplayText(a) << " / " << DisplayText(b);
#endif
            EXPECT_EQ(lstrcmpA(b, a), -order) << DisplayText(a) << " / " << DisplayText(b);
            for (const auto& run : kAccentRuns)
                for (const std::string& other : run) {
                    if (other == tie.a || other == tie.b) continue;
                    EXPECT_EQ(lstrcmpA(a, other), lstrcmpA(b, other))
                        << DisplayText(a) << " / " << DisplayText(b) << " against " << DisplayText(other);
                }
        }
}

}  // namespace

namespace {

class TRecordingOptionsTarget : public TOptionsTarget {
public:
    std::vector<std::string> Calls;
    bool RefuseShellEntry = false;
    void ApplyLanguage(const std::string& name) override { Calls.push_back("language " + name); }
    void SetOpenFilter(const std::string& filter) override { Calls.push_back("filter " + filter); }
    void SetDestinationFixed(bool fixed, const std::string& folder) override {
        Calls.push_back(fixed ? "fixed " + folder : "free");
    }
    void RegisterShellEntry() override {
        Calls.push_back("register " + LanguageText(20));
        if (RefuseShellEntry) throw Exception("Cannot write the entry");
    }
    void RemoveShellEntry() override { Calls.push_back("remove"); }
};

TEST_F(Settings, TheOptionsWriteReplacesDefinitionsAndGames) {
    fs::create_directories(FFolder / "Languages");
    WriteBytes(FFolder / "Languages/English.lng", "[SomeStuff]\r\n21=All modules\r\n");
    WriteBytes(FFolder / "Tarnwick.ini",
               "[Main]\r\nStdFolder=/kept\r\n[InstalledGames]\r\nNumGames=1\r\nGame0=Old|/old\r\n"
               "[UModDefs]\r\nNumDefs=1\r\nDef0=x|y\r\n");
    FContext->SetLanguage("English");
    TOptionsSettings options;
    options.LanguageName = "English";
    options.Defs = {{"Archive", "*.umod"}, {"Other", "*.ut2mod"}};
    options.Shell = true;
    FContext->Games.AddGame("Zed", "/z");
    FContext->Games.AddGame("Alpha", "/a");
    TRecordingOptionsTarget target;
    WriteOptionsSettings(options, *FContext, target);
    EXPECT_THAT(target.Calls, ElementsAre("language English", "filter All modules|*.umod;*.ut2mod|"
                                          "Archive|*.umod|Other|*.ut2mod", "free", "register "));
    EXPECT_EQ(ReadBytes(FFolder / "Tarnwick.ini"),
              "[Main]\r\nStdFolder=/kept\r\nLanguage=English\r\nStdExtract=False\r\nSplash=True\r\nbLogFile=False\r\n"
              "Shell=True\r\nbNoManifest=False\r\n\r\n[UModDefs]\r\nNumDefs=3\r\nDef0=All modules|*.umod;*.ut2mod\r\n"
              "Def1=Archive|*.umod\r\nDef2=Other|*.ut2mod\r\n\r\n[InstalledGames]\r\nNumGames=2\r\n"
              "Game0=Alpha|/a\r\nGame1=Zed|/z\r\n");
}

TEST_F(Settings, AnEmptyListOfDefinitionsFallsBackToTheBuiltInFilter) {
    WriteBytes(FFolder / "Tarnwick.ini", "[Main]\r\n");
    TOptionsSettings options;
    TRecordingOptionsTarget target;
    WriteOptionsSettings(options, *FContext, target);
    EXPECT_EQ(target.Calls.back(), std::string("filter ") + DEFAULT_OPEN_FILTER);
    EXPECT_THAT(target.Calls, ::testing::Contains("remove"));
    const TProfileFile file(FFolder / "Tarnwick.ini");
    EXPECT_EQ(file.ReadString("UModDefs", "NumDefs"), "1");
    EXPECT_EQ(file.ReadString("UModDefs", "Def0").back(), '|');
}

// The combined entry and the menu text are those of the chosen language,
// even while its windows are not yet in it.
TEST_F(Settings, TheChosenLanguageIsCurrentForTheWholeWrite) {
    fs::create_directories(FFolder / "Languages");
    WriteBytes(FFolder / "Languages/English.lng", "[SomeStuff]\r\n20=Open with\r\n21=All modules\r\n");
    WriteBytes(FFolder / "Languages/German.lng", "[SomeStuff]\r\n20=Öffnen mit\r\n21=Alle Module\r\n");
    WriteBytes(FFolder / "Tarnwick.ini", "[Main]\r\n");
    FContext->SetLanguage("English");
    TOptionsSettings options;
    options.LanguageName = "German";
    options.Defs = {{"Archive", "*.umod"}};
    options.Shell = true;
    TRecordingOptionsTarget target;
    WriteOptionsSettings(options, *FContext, target);
    EXPECT_THAT(target.Calls, ::testing::Contains("register Öffnen mit"));
    EXPECT_EQ(TProfileFile(FFolder / "Tarnwick.ini").ReadString("UModDefs", "Def0"), "Alle Module|*.umod");
    EXPECT_EQ(FContext->Language(), "German");
}

// A refused entry ends the write there: Shell and the keys after it keep
// their values in the file and in memory.
TEST_F(Settings, ARefusedShellEntryStopsTheWriteBeforeShellAndTheFlags) {
    WriteBytes(FFolder / "Tarnwick.ini", "[Main]\r\nShell=False\r\nbNoManifest=False\r\nbLogFile=False\r\n");
    TOptionsSettings options;
    options.Shell = options.LogFile = options.NoManifest = true;
    TRecordingOptionsTarget target;
    target.RefuseShellEntry = true;
    EXPECT_THROW(WriteOptionsSettings(options, *FContext, target), Exception);
    const TProfileFile file(FFolder / "Tarnwick.ini");
    EXPECT_EQ(file.ReadString("Main", "bLogFile"), "True");
    EXPECT_EQ(file.ReadString("Main", "Shell"), "False");
    EXPECT_EQ(file.ReadString("Main", "bNoManifest"), "False");
    EXPECT_FALSE(FContext->bLogFile);
    EXPECT_FALSE(FContext->bNoManifest);
    EXPECT_THAT(target.Calls.back(), ::testing::StartsWith("register"));
}

// Two writers at the same time, each changing keys of its own, as the window
// and tarnwick-cli shell-entry do: each changes the file as the other left
// it, so every change stays.
TEST_F(Settings, WritersAtTheSameTimeKeepEachOthersChanges) {
    WriteBytes(FFolder / "Tarnwick.ini", "[Main]\r\nLanguage=English\r\n");
    const auto writer = [](const std::string& prefix) {
        for (int n = 0; n < 40; ++n) WriteSetting("Main", prefix + std::to_string(n), "x");
    };
    std::thread window(writer, "Window"), shell(writer, "Shell");
    window.join();
    shell.join();
    const TProfileFile file(FFolder / "Tarnwick.ini");
    for (const std::string prefix : {"Window", "Shell"})
        for (int n = 0; n < 40; ++n) EXPECT_EQ(file.ReadString("Main", prefix + std::to_string(n)), "x") << prefix << n;
    EXPECT_EQ(file.ReadString("Main", "Language"), "English");
}

// An installed program (its settings without write permission) and a home
// that cannot be written: the shipped settings are read, the window's state
// is not saved, and every other save says which folder it needs.
TEST_F(Settings, WithoutAWritableFolderTheShippedSettingsAreReadAndNothingIsSaved) {
    const std::string shipped = FFolder / "Tarnwick.ini";
    WriteBytes(shipped, kComplete);
    ASSERT_EQ(::chmod(shipped.c_str(), 0444), 0);
    WriteBytes(FFolder / "home", "a file where the home folder would be");
    TScopedEnvironment config(kConfigVariable, (FFolder / "home/config").c_str());
    TScopedEnvironment data("XDG_DATA_HOME", (FFolder / "data").c_str());
    fs::create_directories(FFolder / "Languages");
    WriteBytes(FFolder / "Languages/English.lng", "[SomeStuff]\r\n20=Open with Tarnwick\r\n70=Not saved:\r\n");
    WriteBytes(FFolder / "tarnwick", "");

    LoadSettings(FTarget, *FContext, "");
    EXPECT_EQ(FTarget.Calls.back(), "filter All|*.umod|UMOD|*.umod");
    EXPECT_EQ(FContext->Language(), "English");
    SaveSettings(FTarget);
    EXPECT_EQ(ReadBytes(shipped), kComplete);

    const std::string message = "Not saved: \"" + FFolder / "home/config/Tarnwick\"";
    EXPECT_EQ(SettingsNotice(), message + "\n\nChanges to the settings are not kept while it cannot be written.");
    TRecordingOptionsTarget target;
    for (const auto& save : std::vector<std::function<void()>>{
             [] { WriteSetting("Main", "Language", "German"); },
             [&] { WriteOptionsSettings(TOptionsSettings(), *FContext, target); }}) {
        try {
            save();
            ADD_FAILURE() << "saved";
        } catch (const Exception& error) {
            EXPECT_EQ(error.what(), message);
        }
    }
    const TRun shellEntry = Cli({"shell-entry", "on"});
    EXPECT_EQ(shellEntry.status, 1);
    EXPECT_EQ(shellEntry.err, "tarnwick-cli: " + message + "\n");
    EXPECT_FALSE(PathExists(FFolder / "data"));
    EXPECT_EQ(ReadBytes(shipped), kComplete);
    ::chmod(shipped.c_str(), 0644);
}

#ifndef _WIN32
// A backslash is an ordinary character in a Linux folder's name.
TEST_F(Settings, AProgramFolderWithABackslashInItsPathKeepsItsFiles) {
    const std::string folder = FFolder / "Games\\Tarnwick";
    fs::create_directories(folder + "/Languages");
    WriteBytes(folder + "/Tarnwick.ini", kComplete);
    WriteBytes(folder + "/Languages/English.lng", "[SomeStuff]\r\n9=No such folder.\r\n");
    SetProgramFolder(folder);
    EXPECT_EQ(Load(kComplete), "loaded");
    EXPECT_EQ(FContext->Language(), "English");
    EXPECT_EQ(LanguageText(9), "No such folder.");
    EXPECT_THAT(ListFileDir(), ElementsAre("English"));
    WriteSetting("Main", "Language", "German");
    EXPECT_EQ(TProfileFile(folder + "/Tarnwick.ini").ReadString("Main", "Language"), "German");
    EXPECT_FALSE(PathExists(FFolder / "Games"));
}

// A link in the place of TW14TMP32 is refused where the folder is used (the
// preview, the logo, the player), and keeps no setting from loading.
TEST_F(Settings, AnUnusableTemporaryFolderIsRefusedWhereItIsUsedNotAtTheLoad) {
    fs::create_directories(FFolder / "elsewhere");
    fs::create_directory_symlink(FFolder / "elsewhere", FFolder / "TW14TMP32");
    EXPECT_EQ(Load(kComplete), "loaded");
    EXPECT_EQ(FContext->Language(), "English");
    EXPECT_THAT(FTarget.Calls, ::testing::Contains("width 800"));
    EXPECT_THROW(CreateTempFolder(), Exception);
    EXPECT_TRUE(fs::is_symlink(FFolder / "TW14TMP32"));
}
#endif

// Names up to the first dot, in the folder's own order; folders and other
// files are left out.
TEST_F(Settings, ListFileDirNamesTheLanguageFilesInFolderOrder) {
    fs::create_directories(FFolder / "Languages/Folder.lng");
    for (const char* name : {"English.lng", "en.old.lng", "German.LNG", "readme.txt", "lng", "x.lng.bak"})
        WriteBytes(FFolder / ("Languages/" + std::string(name)), "");
    std::vector<std::string> expected;
    for (const auto& entry : fs::directory_iterator(FFolder / "Languages")) {
        const std::string name = entry.path().filename().string();
        if (name == "English.lng" || name == "en.old.lng" || name == "German.LNG")
            expected.push_back(name.substr(0, name.find('.')));
    }
    EXPECT_EQ(ListFileDir(), expected);
    ASSERT_EQ(expected.size(), 3u);
}

TEST_F(Settings, ListFileDirWithoutTheFolderIsEmpty) {
    EXPECT_TRUE(ListFileDir().empty());
}

// The shipped file's combined entry lists the patterns as the options
// dialog would write them: those of Def1 onward, in their order.
TEST(ShippedSettings, TheCombinedEntryFollowsTheDefinitions) {
    const TProfileFile file(std::string(TARNWICK_SOURCE_DIR) + "/dist/Tarnwick.ini");
    const int count = StrToInt(file.ReadString("UModDefs", "NumDefs"));
    ASSERT_GT(count, 1);
    std::string patterns;
    for (int n = 1; n < count; ++n)
        patterns += (n > 1 ? ";" : "") + GetField(file.ReadString("UModDefs", "Def" + std::to_string(n)), "|", 2);
    EXPECT_EQ(GetField(file.ReadString("UModDefs", "Def0"), "|", 2), patterns);
}

// The setting never claims an entry that is not there: switched on, the
// entry comes first; switched off, the setting does. A failing step ends
// the switch.
TEST(ShellSwitch, KeepsTheSettingFromClaimingAMissingEntry) {
    struct TCase {
        bool on;
        std::string failing;  // the step that throws, if any
        std::vector<std::string> steps;
    };
    const TCase cases[] = {
        {true, "", {"entry", "Shell=True"}},
        {true, "entry", {"entry"}},
        {true, "Shell=True", {"entry", "Shell=True"}},
        {false, "", {"Shell=False", "remove"}},
        {false, "Shell=False", {"Shell=False"}},
        {false, "remove", {"Shell=False", "remove"}},
    };
    for (const TCase& test : cases) {
        std::vector<std::string> steps;
        const auto step = [&](const std::string& name) {
            steps.push_back(name);
            if (name == test.failing) throw Exception("refused");
        };
        const TShellSwitch recording{[&] { step("entry"); },
                                     [&](bool on) { step(on ? "Shell=True" : "Shell=False"); },
                                     [&] { step("remove"); }};
        if (test.failing.empty())
            SwitchShellEntry(test.on, recording);
        else
            EXPECT_THROW(SwitchShellEntry(test.on, recording), Exception);
        EXPECT_EQ(steps, test.steps) << test.on << " " << test.failing;
    }
}

}  // namespace
