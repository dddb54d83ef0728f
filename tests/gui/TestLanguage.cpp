// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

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
#include <QMenu>
#include <QMessageBox>
#include <QMenuBar>
#include <QRegularExpression>
#include <QStatusBar>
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
    // The program folder is set before the windows are made, and its Languages folder is still
    // empty, so they start with their built-in captions; each test then puts in the language files
    // it needs.
    void SetUp() override {
        SetProgramFolder(FFolder.Path());
        fs::create_directories(FFolder / "Languages");
        FWindows = CreateWindows(FContext);
        CreateSplash(FWindows);
    }
    void TearDown() override {
        // The main window was made with FContext, a member of the fixture, so it is deleted here,
        // while FContext still exists.
        delete FWindows.frmMain;
        SetProgramFolder("");
    }
    // Every window's language table, as "section/key".
    std::vector<std::string> AllTargets() {
        std::vector<std::string> keys;
        // The element type is spelled out because the pointers are of different window classes,
        // from which a bare braced list could not deduce a common one.
        for (TLanguageWindow* window : std::initializer_list<TLanguageWindow*>{
                 FWindows.frmMain, FWindows.frmSplash, FWindows.frmInstall, FWindows.frmPlayer, FWindows.frmOptions,
                 FWindows.frmPreview, FWindows.frmUModInfo, FWindows.frmUninstall})
            for (const TLanguageTarget& target : window->LanguageTargets())
                keys.push_back(std::string(window->LanguageSection()) + "/" + target.Key);
        return keys;
    }
    TTestFolder FFolder;
    TProgramContext FContext;
    TWindows FWindows{};
};

TEST_F(Languages, TheShippedFilesHaveATextForEveryTargetAndMessage) {
    // 94 in all. Only the total is compared, so a target added to or taken from a window's table
    // needs a change here.
    EXPECT_EQ(AllTargets().size(), 42u + 1 + 4 + 5 + 30 + 4 + 3 + 5);
    for (const char* language : {"English", "German"}) {
        const TProfileFile file(std::string(TARNWICK_SOURCE_DIR) + "/dist/Languages/" + language + ".lng");
        for (const std::string& target : AllTargets()) {
            // Splits at the first slash: "frmMain/18" is looked up as key 18 in the section
            // frmMain. An entry that is present but empty fails too.
            const size_t slash = target.find('/');
            EXPECT_NE(file.ReadString(target.substr(0, slash), target.substr(slash + 1)), "")
                << language << " lacks " << target;
        }
        // 36 numbers: 45, 110, and 8 to 43 without 23 and 24.
        std::vector<int> keys = {45, 110};
        for (int key = 8; key <= 43; ++key)
            if (key != 23 && key != 24) keys.push_back(key);
        for (int key : keys)
            EXPECT_NE(file.ReadString("SomeStuff", std::to_string(key)), "") << language << " lacks " << key;
    }
}

// The access key of a menu caption, or an empty text.
QString AccessKey(const QString& caption) {
    // "&&" stands for a plain ampersand, so pairs are skipped and the key is the character after a
    // single "&": "O&ptions..." gives "p", "A && B" gives nothing. Lower case makes "&F" and "&f"
    // count as the same key.
    const QRegularExpressionMatch key = QRegularExpression("(?:^|[^&])(?:&&)*&([^&])").match(caption);
    return key.hasMatch() ? key.captured(1).toLower() : QString();
}

// Every menu of the main window with its items' captions: the menu bar,
// its menus and their submenus, and the popup menu.
std::vector<std::pair<QString, QStringList>> MenuCaptions(const TfrmMain& main) {
    std::vector<std::pair<QString, QStringList>> menus;
    std::vector<const QMenu*> pending = {main.PopupMenu1};
    QStringList titles;
    for (const QAction* action : main.menuBar()->actions()) {
        titles << action->text();
        // Every entry of the menu bar must open a menu, since the loop below follows this pointer.
        pending.push_back(action->menu());
    }
    menus.emplace_back("menu bar", titles);
    // Submenus join the list as they are found, so nesting of any depth is reached. The last one
    // added is taken first, so look results up by title, not by position.
    while (!pending.empty()) {
        const QMenu* menu = pending.back();
        pending.pop_back();
        QStringList captions;
        for (const QAction* item : menu->actions()) {
            if (item->isSeparator()) continue;
            captions << item->text();
            if (item->menu()) pending.push_back(item->menu());
        }
        menus.emplace_back(menu->title().isEmpty() ? "popup" : menu->title(), captions);
    }
    return menus;
}

TEST_F(Languages, EveryMenuItemHasAnAccessKeyOfItsOwnInEveryLanguage) {
    for (const auto& file : fs::directory_iterator(fs::path(TARNWICK_SOURCE_DIR) / "dist/Languages"))
        fs::copy_file(file.path(), FFolder / ("Languages/" + file.path().filename().string()));
    // The empty name stands for the built-in captions and must come first, because the later
    // rounds replace them.
    for (const std::string language : {"", "English", "German"}) {
        if (!language.empty()) ApplyLanguage(language, false);
        for (const auto& [menu, captions] : MenuCaptions(*FWindows.frmMain)) {
            // Starts empty for each menu, as access keys only have to differ within one menu.
            QStringList keys;
            for (const QString& caption : captions) {
                const QString key = AccessKey(caption);
                EXPECT_FALSE(key.isEmpty()) << language << ", " << menu.toStdString() << ": " << caption.toStdString();
                EXPECT_FALSE(keys.contains(key)) << language << ", " << menu.toStdString() << ": " << caption.toStdString();
                keys << key;
            }
        }
    }
    // The loop ended with German, so English is applied again before its captions are checked.
    ApplyLanguage("English", false);
    const auto menus = MenuCaptions(*FWindows.frmMain);
    const auto captionsOf = [&](const QString& title) {
        for (const auto& [menu, captions] : menus)
            if (menu == title) return captions;
        return QStringList();
    };
    EXPECT_TRUE(captionsOf("&File").contains("O&ptions..."));
    EXPECT_TRUE(captionsOf("&View").contains("&UMod Information"));
    // The menu shows "O&ptions..." while the action itself keeps a text without an access key.
    EXPECT_EQ(FWindows.frmMain->actOptions->text(), "Options...");
}

TEST_F(Languages, HintsAreTooltipsAndLeaveTheStatusLineAlone) {
    fs::copy_file(fs::path(TARNWICK_SOURCE_DIR) / "dist/Languages/English.lng", FFolder / "Languages/English.lng");
    ApplyLanguage("English", false);
    TfrmMain& main = *FWindows.frmMain;
    EXPECT_EQ(main.actOpen->toolTip(), "Open an UMOD archive");
    // Sends the action's status tip as hovering over it would. A hint that was also set as the
    // status tip would show up in the status bar.
    main.actOpen->showStatusText(&main);
    EXPECT_EQ(main.statusBar()->currentMessage(), "");
}

TEST_F(Languages, QtsOwnDialogsFollowTheLanguage) {
    for (const char* language : {"English.lng", "German.lng"})
        fs::copy_file(fs::path(TARNWICK_SOURCE_DIR) / "dist/Languages" / language, FFolder / ("Languages/" + std::string(language)));
    // Makes a new box on each call, because a button takes its caption when it is made; the box is
    // never shown.
    const auto cancelCaption = [] {
        QMessageBox box(QMessageBox::Question, "", "", QMessageBox::Ok | QMessageBox::Cancel);
        return box.button(QMessageBox::Cancel)->text();
    };
    ApplyLanguage("German", false);
    EXPECT_EQ(cancelCaption(), "Abbrechen");
    ApplyLanguage("English", false);
    EXPECT_EQ(cancelCaption(), "Cancel");
}

TEST_F(Languages, AnEmptyLanguageFileBlanksEveryTarget) {
    // The file exists but has no entries, so the texts are read as empty and put in place. With a
    // missing file the captions would stay.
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
    // Key 11 of frmOptions serves two buttons, Button3 and btnAddGame, so the one line must change
    // both.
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
    // Read through a new TProfileFile, so the name must have reached the file. The second argument
    // of ApplyLanguage asks for that; English stood there before.
    EXPECT_EQ(TProfileFile(FFolder / "Tarnwick.ini").ReadString("Main", "Language"), "Test");
}

TEST_F(Languages, AMissingLanguageFileChangesNothing) {
    WriteBytes(FFolder / "Tarnwick.ini", "[Main]\r\nLanguage=English\r\n");
    // Storing is requested, but there is no Gone.lng, so both the captions and the stored name
    // must stay.
    ApplyLanguage("Gone", true);
    EXPECT_EQ(FWindows.frmMain->actOpen->text(), "&Open...");
    EXPECT_EQ(FWindows.frmInstall->windowTitle(), "Install UMod...");
    EXPECT_EQ(TProfileFile(FFolder / "Tarnwick.ini").ReadString("Main", "Language"), "English");
}

}  // namespace
