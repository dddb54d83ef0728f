#include "TestHelpers.h"
#include "app/fSplash.h"
#include "app/mFunctions.h"
#include "app/mLanguageApply.h"
#include "app/mStartup.h"
#include "audio/fPlayer.h"
#include "browser/fMain.h"
#include "fixtures/UmodWriter.h"
#include "install/fInstall.h"
#include "install/fUninstall.h"
#include "options/fOptions.h"
#include "platform/ProfileFile.h"
#include "viewers/fPreview.h"
#include "viewers/fUModInfo.h"

#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

class Languages : public ::testing::Test {
protected:
    void SetUp() override {
        SetProgramFolder(FFolder.Path());
        fs::create_directories(FFolder / "Languages");
        ProgramValues() = TProgramValues();
        FWindows = CreateWindows();
        CreateSplash(FWindows);
    }
    void TearDown() override {
        delete FWindows.frmMain;
        SetProgramFolder("");
    }
    // Every window's language table, as "section/key".
    std::vector<std::string> AllTargets() {
        std::vector<std::string> keys;
        for (TLanguageWindow* window : std::initializer_list<TLanguageWindow*>{
                 FWindows.frmMain, FWindows.frmSplash, FWindows.frmInstall, FWindows.frmPlayer, FWindows.frmOptions,
                 FWindows.frmPreview, FWindows.frmUModInfo, FWindows.frmUninstall})
            for (const TLanguageTarget& target : window->LanguageTargets())
                keys.push_back(std::string(window->LanguageSection()) + "/" + target.Key);
        return keys;
    }
    TTestFolder FFolder;
    TWindows FWindows{};
};

TEST_F(Languages, TheShippedFilesHaveATextForEveryTargetAndMessage) {
    EXPECT_EQ(AllTargets().size(), 42u + 1 + 4 + 5 + 30 + 4 + 3 + 5);
    for (const char* language : {"English", "German"}) {
        const TProfileFile file(std::string(TARNWICK_SOURCE_DIR) + "/dist/Languages/" + language + ".lng");
        for (const std::string& target : AllTargets()) {
            const size_t slash = target.find('/');
            EXPECT_NE(file.ReadString(target.substr(0, slash), target.substr(slash + 1)), "")
                << language << " lacks " << target;
        }
        for (int key = 8; key <= 43; ++key) {
            if (key == 23 || key == 24) continue;
            EXPECT_NE(file.ReadString("SomeStuff", std::to_string(key)), "") << language << " lacks " << key;
        }
    }
}

TEST_F(Languages, AnEmptyLanguageFileBlanksEveryTarget) {
    WriteBytes(FFolder / "Languages/Empty.lng", "");
    ApplyLanguage("Empty", false);
    const TfrmMain& main = *FWindows.frmMain;
    for (QAction* action : main.menuBar()->actions()) EXPECT_EQ(action->text(), "");
    for (QAction* action : {main.actOpen, main.actExtractAll, main.actPlayPreview, main.actAbout}) {
        EXPECT_EQ(action->text(), "");
        EXPECT_EQ(action->toolTip(), "");
    }
    EXPECT_EQ(FWindows.frmSplash->windowTitle(), "");
    EXPECT_EQ(FWindows.frmInstall->Button2->text(), "");
    EXPECT_EQ(FWindows.frmPlayer->SpeedButton2->toolTip(), "");
    EXPECT_EQ(FWindows.frmOptions->Pages->tabText(1), "");
    EXPECT_EQ(FWindows.frmOptions->ListView2->headerItem()->text(1), "");
    EXPECT_EQ(FWindows.frmOptions->btnGameDelAll->text(), "");
    // The uninstaller's command keeps its own caption.
    EXPECT_EQ(main.actDeinstall->text(), "&Uninstaller Tool");
}

TEST_F(Languages, PutsTheTextsOnTheWindowsAndStoresTheNameOnRequest) {
    WriteBytes(FFolder / "Tarnwick.ini", "[Main]\r\nLanguage=English\r\n");
    WriteBytes(FFolder / "Languages/Test.lng",
               "[frmMain]\r\n1=&Datei\r\n18=Hint of Open\r\n43=Info\r\n"
               "[frmOptions]\r\n11=Add it\r\n21=Spiele\r\n[frmSplash]\r\n1=About it\r\n");
    ApplyLanguage("Test", true);
    const TfrmMain& main = *FWindows.frmMain;
    EXPECT_EQ(main.menuBar()->actions().first()->text(), "&Datei");
    EXPECT_EQ(main.actOpen->toolTip(), "Hint of Open");
    EXPECT_EQ(FWindows.frmOptions->Button3->text(), "Add it");
    EXPECT_EQ(FWindows.frmOptions->btnAddGame->text(), "Add it");
    EXPECT_EQ(FWindows.frmOptions->Pages->tabText(1), "Spiele");
    EXPECT_EQ(FWindows.frmSplash->windowTitle(), "About it");
    EXPECT_EQ(TProfileFile(FFolder / "Tarnwick.ini").ReadString("Main", "Language"), "Test");
}

TEST_F(Languages, AMissingLanguageFileChangesNothing) {
    WriteBytes(FFolder / "Tarnwick.ini", "[Main]\r\nLanguage=English\r\n");
    ApplyLanguage("Gone", true);
    EXPECT_EQ(FWindows.frmMain->actOpen->text(), "&Open...");
    EXPECT_EQ(FWindows.frmInstall->windowTitle(), "Install UMod...");
    EXPECT_EQ(TProfileFile(FFolder / "Tarnwick.ini").ReadString("Main", "Language"), "English");
}

}  // namespace
