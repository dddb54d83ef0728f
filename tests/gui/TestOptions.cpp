// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The options dialog driven as a user drives it, against a settings file
// and language files made here.
#include "GuiHelpers.h"
#include "TestHelpers.h"
#include "app/mFunctions.h"
#include "app/mLanguage.h"
#include "app/mStartup.h"
#include "browser/fMain.h"
#include "fixtures/FakeWine.h"
#include "fixtures/UmodWriter.h"
#include "install/fInstall.h"
#include "options/fOptions.h"
#include "platform/Exception.h"
#include "platform/ProfileFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <deque>
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Def0 combines the patterns of the other two definitions; the dialog lists only Def1 and Def2.
// Tests compare the file byte for byte with this text to show that nothing was written.
const std::string kSettings =
    "[Main]\r\nSplash=True\r\nbNoManifest=False\r\nbLogFile=False\r\nLanguage=English\r\nStdExtract=False\r\n"
    "StdFolder=/std\r\nShell=False\r\n"
    "[UModDefs]\r\nNumDefs=3\r\nDef0=All Unreal modules|*.ut2mod;*.umod\r\nDef1=UT2004 module|*.ut2mod\r\n"
    "Def2=Unreal module|*.umod\r\n"
    "[InstalledGames]\r\nNumGames=1\r\nGame0=UT2004|/games/ut2004\r\n";

// The dialog with the program around it recorded: the main window's filter
// and destination box, and the file manager's entry.
class TRecordingOptions : public TfrmOptions {
public:
    // The calls in the order they were made, each with its argument, so that tests can check the
    // sequence as well as the values.
    std::vector<std::string> Calls;
    // Set by a test to make registering fail as it would when the entry's file cannot be written.
    bool RefuseShellEntry = false;

    explicit TRecordingOptions(TProgramContext& context) : TfrmOptions(context) {}

    void SetOpenFilter(const std::string& filter) override { Calls.push_back("filter " + filter); }
    void SetDestinationFixed(bool fixed, const std::string& folder) override {
        Calls.push_back(fixed ? "fixed " + folder : "free");
    }
    void RegisterShellEntry() override {
        // Thrown before anything is recorded, so a refused registration leaves no trace in Calls.
        if (RefuseShellEntry) throw Exception("Cannot write \"tarnwick-shell.desktop\"");
        // The text is looked up at the moment of the call, so the record also shows which language
        // was in force by then.
        Calls.push_back("register " + LanguageText(20));
    }
    void RemoveShellEntry() override { Calls.push_back("remove " + LanguageText(20)); }
};

// Gives each row as its two columns joined by a bar, in the order shown, for example
// "UT2004|/games/ut2004".
QStringList Rows(const QTreeWidget* list) {
    QStringList rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        rows << list->topLevelItem(i)->text(0) + "|" + list->topLevelItem(i)->text(1);
    return rows;
}

// Clicks the row as a user would, so the list must lie on the page in front and the row must
// exist.
void Pick(QTreeWidget* list, int row) {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(row)).center());
}

// Empties the field and then sends single keystrokes, which makes the edit react as it does to
// typing.
void Type(QLineEdit* edit, const QString& text) {
    edit->clear();
    QTest::keyClicks(edit, text);
}

// Gives each test a program folder with the real language files and a known settings file, and a
// dialog that records what it asks of the program. Open() makes the dialog read the file, the
// tests then work its controls, and the results are read from the widgets, from FContext, from
// Calls and from the file.
class Options : public ::testing::Test {
protected:
    void SetUp() override {
        SetProgramFolder(FFolder.Path());
        fs::create_directories(FFolder / "Languages");
        // The language files come from the source tree, so the captions expected in the tests are
        // those the program is delivered with.
        for (const char* language : {"English.lng", "German.lng"})
            fs::copy_file(fs::path(TARNWICK_SOURCE_DIR) / "dist/Languages" / language,
                          FFolder / ("Languages/" + std::string(language)));
        // Needs the copied files, so it follows the loop.
        FContext.SetLanguage("English");
        WriteBytes(Settings(), kSettings);
    }
    void TearDown() override {
        SetProgramFolder("");
    }

    std::string Settings() const { return FFolder / "Tarnwick.ini"; }
    // Reads the file anew on each call and asks for its path each time, because the settings can
    // move from the program folder to the user's own copy.
    std::string Setting(const std::string& section, const std::string& key) const {
        return TProfileFile(SettingsFilePath()).ReadString(section, key);
    }
    // Opens the dialog afresh, as the main window's command does.
    void Open() {
        // Showing a visible dialog again does nothing, so it is hidden first; only then does
        // show() load the settings once more.
        FDialog.hide();
        FDialog.show();
        QApplication::processEvents();
    }
    // The Apply button is enabled exactly while the dialog holds unsaved changes, so it serves as
    // the flag.
    bool Changed() const { return FDialog.btnApply->isEnabled(); }

    TTestFolder FFolder;
    // This and the next two variables keep the user's home, settings and Wine prefix out of the
    // tests. They stand before the dialog, so they are in force when it is built.
    TScopedEnvironment FHome{"HOME", (FFolder / "home").c_str()};
    TScopedEnvironment FConfig{"XDG_CONFIG_HOME", (FFolder / "config").c_str()};
    TScopedEnvironment FWinePrefix{"WINEPREFIX", (FFolder / "wine").c_str()};
    TProgramContext FContext;
    TRecordingOptions FDialog{FContext};
};

TEST_F(Options, OpensWithTheFileInAddModeAndUnchanged) {
    Open();
    // The combined definition is left out of the list, and the rows keep the order of the file
    // until something is added.
    EXPECT_EQ(Rows(FDialog.ListView1), QStringList({"UT2004 module|*.ut2mod", "Unreal module|*.umod"}));
    EXPECT_EQ(Rows(FDialog.ListView2), QStringList({"UT2004|/games/ut2004"}));
    EXPECT_TRUE(FDialog.CheckBox3->isChecked());
    EXPECT_FALSE(FDialog.CheckBox2->isChecked());
    // StdExtract is False, so the folder is loaded and shown but cannot be edited.
    EXPECT_FALSE(FDialog.Edit3->isEnabled());
    EXPECT_EQ(FDialog.Edit3->text(), "/std");
    EXPECT_EQ(FDialog.ComboBox1->currentText(), "English");
    EXPECT_EQ(FDialog.Button3->text(), "&Add");
    EXPECT_EQ(FDialog.btnApply->text(), "&Change");
    EXPECT_TRUE(FDialog.Button5->isEnabled());
    EXPECT_TRUE(FDialog.btnGameDelAll->isEnabled());
    // Delete needs a picked row, while the two buttons that delete everything need only a list
    // with rows in it.
    EXPECT_FALSE(FDialog.Button4->isEnabled());
    EXPECT_FALSE(Changed());
    EXPECT_EQ(FDialog.Pages->currentWidget(), FDialog.ElTabSheet1);
}

TEST_F(Options, OkWithoutChangesWritesNothing) {
    Open();
    // Fields typed into without Add change nothing either.
    Type(FDialog.Edit1, "Typed");
    // Definition fields count only once Add takes them over. The fields of the games page differ:
    // typing there is a change at once.
    Type(FDialog.Edit2, "*.typed");
    EXPECT_FALSE(Changed());
    FDialog.Button1->click();
    EXPECT_FALSE(FDialog.isVisible());
    EXPECT_EQ(ReadBytes(Settings()), kSettings);
    EXPECT_TRUE(FDialog.Calls.empty());
}

TEST_F(Options, DeleteAllThenOkStoresAnEmptyListOfDefinitions) {
    Open();
    FDialog.Button5->click();
    EXPECT_EQ(FDialog.ListView1->topLevelItemCount(), 0);
    EXPECT_FALSE(FDialog.Button5->isEnabled());
    FDialog.Button1->click();
    EXPECT_FALSE(FDialog.isVisible());
    // The combined definition is still written, so the count is 1 and not 0, and its list of
    // patterns is empty.
    EXPECT_EQ(Setting("UModDefs", "NumDefs"), "1");
    EXPECT_EQ(Setting("UModDefs", "Def0"), "All Unreal modules|");
    EXPECT_EQ(FDialog.Calls.front(), "filter All Unreal modules|");
    // The first filter handed over is the one without patterns; the default filter must be handed
    // over too, so that the open dialog does not stay without one.
    EXPECT_THAT(FDialog.Calls, ::testing::Contains(std::string("filter ") + DEFAULT_OPEN_FILTER));
}

// Each event that counts as a change, from a freshly opened dialog.
TEST_F(Options, EveryEditSetsTheChangedFlag) {
    // Filling the two fields is no change in itself, so the flag seen after "add" comes from the
    // button.
    const auto fill = [this] {
        Type(FDialog.Edit1, "New");
        Type(FDialog.Edit2, "*.new");
    };
    // Finding games counts as a change even here, where the test has set up no Wine prefix with a
    // game in it. Each entry starts from a reopened dialog, so none depends on the one before.
    const std::pair<const char*, std::function<void()>> edits[] = {
        {"folder set", [this] { FDialog.Edit3->setText("/other"); }},
        {"game name typed", [this] { QTest::keyClicks(FDialog.txtGameName, "x"); }},
        {"game path typed", [this] { QTest::keyClicks(FDialog.txtGamePath, "x"); }},
        {"language picked", [this] { FDialog.ComboBox1->setCurrentIndex(FDialog.ComboBox1->findText("German")); }},
        {"splash", [this] { FDialog.CheckBox3->click(); }},
        {"shell", [this] { FDialog.CheckBox4->click(); }},
        {"manifest", [this] { FDialog.chkManifest->click(); }},
        {"log file", [this] { FDialog.chkLogFile->click(); }},
        {"fixed folder", [this] { FDialog.CheckBox2->click(); }},
        {"add", [&] { fill(); FDialog.Button3->click(); }},
        {"delete", [this] { Pick(FDialog.ListView1, 0); FDialog.Button4->click(); }},
        {"delete all", [this] { FDialog.Button5->click(); }},
        {"find games", [this] { FDialog.Button10->click(); }},
        {"game picked, its texts in the fields",
         [this] {
             // The list must be on the page in front, or the click on its row would not reach it.
             FDialog.Pages->setCurrentWidget(FDialog.ElTabSheet2);
             Pick(FDialog.ListView2, 0);
         }},
    };
    for (const auto& [name, edit] : edits) {
        SCOPED_TRACE(name);
        Open();
        // Without this check, a flag left over from the previous edit would make the next one
        // pass.
        ASSERT_FALSE(Changed());
        edit();
        EXPECT_TRUE(Changed());
    }
}

TEST_F(Options, TheLanguageBoxRefusesTypingAndListsNamesUpToTheFirstDot) {
    // Two dots in the name show where it is cut: "en.old.lng" is listed as "en".
    WriteBytes(FFolder / "Languages/en.old.lng", "");
    Open();
    QStringList names;
    for (int i = 0; i < FDialog.ComboBox1->count(); ++i) names << FDialog.ComboBox1->itemText(i);
    // Sorted here so that the order of the box does not matter. Capitals sort before small
    // letters, which puts "en" last.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, QStringList({"English", "German", "en"}));
    QTest::keyClicks(FDialog.ComboBox1, "xy");
    QTest::keyClick(FDialog.ComboBox1, Qt::Key_Backspace);
    EXPECT_EQ(FDialog.ComboBox1->currentText(), "English");
    EXPECT_FALSE(Changed());
}

// A language missing from the folder is shown as it is; picking another
// puts every window in it and makes it current.
TEST_F(Options, ApplyingALanguageChangesEveryWindowAtOnce) {
    // Built before the language changes, so its title can turn German only if windows that already
    // exist are translated again.
    TfrmInstall install(FContext, [] { return std::string(); });
    FContext.SetLanguage("Klingon");
    Open();
    EXPECT_EQ(FDialog.ComboBox1->currentText(), "English");  // the file's, which is listed
    FDialog.ComboBox1->setCurrentIndex(FDialog.ComboBox1->findText("German"));
    FDialog.btnApply->click();
    EXPECT_FALSE(Changed());
    EXPECT_EQ(Setting("Main", "Language"), "German");
    EXPECT_EQ(FContext.Language(), "German");
    EXPECT_EQ(FDialog.windowTitle(), "Einstellungen...");
    EXPECT_EQ(FDialog.btnApply->text(), "&Übernehmen");
    EXPECT_EQ(install.windowTitle(), "UMod installieren...");
    // The name of the combined definition is written in the new language, while its patterns stay
    // the same.
    EXPECT_EQ(Setting("UModDefs", "Def0"), "Alle Unreal-Module|*.ut2mod;*.umod");
    // Shell is False, so the entry is removed, and its text is already German: the language is
    // switched before the file manager's entry is dealt with.
    EXPECT_THAT(FDialog.Calls, ::testing::Contains("remove Mit Tarnwick öffnen"));
}

TEST_F(Options, ApplyWritesTheSwitchesAndTellsTheProgramInOrder) {
    Open();
    // Ticked first, since the folder field takes typing only while the fixed folder is on.
    FDialog.CheckBox2->click();
    Type(FDialog.Edit3, "/fixed");
    FDialog.CheckBox4->click();
    FDialog.chkLogFile->click();
    FDialog.CheckBox3->click();
    FDialog.btnApply->click();
    // The list must match exactly: filter first, then destination, then file manager entry. The
    // filter strings its definitions together with bars, each as description and pattern.
    EXPECT_THAT(FDialog.Calls, ElementsAre("filter All Unreal modules|*.ut2mod;*.umod|UT2004 module|*.ut2mod|"
                                           "Unreal module|*.umod",
                                           "fixed /fixed", "register Open with Tarnwick"));
    EXPECT_EQ(Setting("Main", "StdExtract"), "True");
    EXPECT_EQ(Setting("Main", "StdFolder"), "/fixed");
    EXPECT_EQ(Setting("Main", "Shell"), "True");
    EXPECT_EQ(Setting("Main", "Splash"), "False");
    EXPECT_TRUE(FContext.bLogFile);
    EXPECT_FALSE(Changed());

    // Unticked, the fixed folder stays in the file.
    FDialog.Calls.clear();
    FDialog.CheckBox2->click();
    FDialog.CheckBox4->click();
    FDialog.btnApply->click();
    EXPECT_THAT(FDialog.Calls, ::testing::IsSupersetOf({"free", "remove Open with Tarnwick"}));
    EXPECT_EQ(Setting("Main", "StdExtract"), "False");
    EXPECT_EQ(Setting("Main", "StdFolder"), "/fixed");
}

// The program's own dialog moves the main window's destination box with the
// fixed folder, keeping the box's text when it is freed again.
TEST_F(Options, TheFixedFolderMovesTheMainWindowsDestinationBox) {
    // This dialog is the program's own and not the recording one, so it really touches the file
    // manager's entry; the variable keeps that inside the test folder.
    const TScopedEnvironment data("XDG_DATA_HOME", (FFolder / "data").c_str());
    const TWindows windows = CreateWindows(FContext);
    TfrmOptions& options = *windows.frmOptions;
    options.show();
    windows.frmMain->cmbDestFolder->setEditText("/typed");
    options.CheckBox2->click();
    options.Edit3->setText("/fixed");
    options.btnApply->click();
    EXPECT_EQ(windows.frmMain->cmbDestFolder->currentText(), "/fixed");
    EXPECT_FALSE(windows.frmMain->cmbDestFolder->isEnabled());
    EXPECT_FALSE(windows.frmMain->btnBrowse->isEnabled());
    options.CheckBox2->click();
    options.btnApply->click();
    // Freeing the box does not bring "/typed" back: the fixed folder stays as its text and can be
    // changed again.
    EXPECT_EQ(windows.frmMain->cmbDestFolder->currentText(), "/fixed");
    EXPECT_TRUE(windows.frmMain->cmbDestFolder->isEnabled());
    EXPECT_TRUE(windows.frmMain->btnBrowse->isEnabled());
    // Done while the variable above is still in force, since locals are destroyed only after this
    // statement.
    delete windows.frmMain;
}

// A refused write is shown and ends the apply: the flags in memory keep
// their values, Apply stays enabled and OK leaves the dialog open.
TEST_F(Options, ARefusedWriteStopsWriteSettingsWithTheFlagsUnchanged) {
    const struct {
        const char* Name;
        // Chooses the way the write is refused: true makes the file itself read-only, false lets
        // the file manager's entry throw.
        bool ReadOnlyFile;
        const char* Message;
    } refusals[] = {
        {"settings file", true, "Tarnwick.ini"},
        {"file manager entry", false, "tarnwick-shell.desktop"},
    };
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.Name);
        // Each round starts from the original file, whatever the round before has left in it.
        WriteBytes(Settings(), kSettings);
        Open();
        FDialog.chkLogFile->click();
        FDialog.chkManifest->click();
        FDialog.CheckBox4->click();
        FDialog.RefuseShellEntry = !refusal.ReadOnlyFile;
        // Beside a read-only file the settings are the user's own copy, so
        // both are made read-only.
        if (refusal.ReadOnlyFile) {
            fs::permissions(Settings(), fs::perms::owner_read);
            fs::permissions(SettingsFilePath(), fs::perms::owner_read);
        }
        // Button1 is OK. The box comes up while the click is still being handled, so the click
        // runs inside the helper that closes the box.
        const TShownBox shown = CloseMessageBoxOf([this] { FDialog.Button1->click(); });
        // The right to write is given back before any check, so that the next round can write its
        // file.
        for (const std::string& file : {Settings(), FFolder / "config/Tarnwick/Tarnwick.ini"})
            if (fs::exists(file)) fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
        // Removing the user's copy makes the file in the program folder the one that counts again.
        fs::remove(FFolder / "config/Tarnwick/Tarnwick.ini");
        EXPECT_THAT(shown.Text.toStdString(), HasSubstr(refusal.Message));
        EXPECT_TRUE(FDialog.isVisible());
        EXPECT_TRUE(Changed());
        // The boxes are ticked in the dialog, yet the program's flags must still have their old
        // values, because the apply ended before they were taken over.
        EXPECT_FALSE(FContext.bLogFile);
        EXPECT_FALSE(FContext.bNoManifest);
        // When the entry is refused the switch is still False in the file, so the entry is
        // registered before the switch is stored.
        EXPECT_EQ(Setting("Main", "Shell"), "False");
        EXPECT_EQ(Setting("Main", "bNoManifest"), "False");
    }
    FDialog.RefuseShellEntry = false;
}

TEST_F(Options, AddAndChangeModesOfTheGeneralPage) {
    Open();
    Type(FDialog.Edit1, "Alpha module");
    Type(FDialog.Edit2, "*.alpha");
    FDialog.Button3->click();
    // Adding sorts the list without regard to case: "Unreal" comes before "UT2004" because n
    // precedes t. The file's order had been the other way round.
    EXPECT_EQ(Rows(FDialog.ListView1),
              QStringList({"Alpha module|*.alpha", "Unreal module|*.umod", "UT2004 module|*.ut2mod"}));
    EXPECT_TRUE(FDialog.Edit1->text().isEmpty());

    // Picking a row copies its texts to the fields and turns Add into Change, so the next click
    // replaces the row instead of adding one.
    Pick(FDialog.ListView1, 2);
    EXPECT_EQ(FDialog.Edit1->text(), "UT2004 module");
    EXPECT_EQ(FDialog.Button3->text(), "&Change");
    EXPECT_TRUE(FDialog.Button4->isEnabled());
    Type(FDialog.Edit1, "Changed module");
    FDialog.Button3->click();
    EXPECT_EQ(FDialog.Button3->text(), "&Add");
    EXPECT_EQ(Rows(FDialog.ListView1),
              QStringList({"Alpha module|*.alpha", "Changed module|*.ut2mod", "Unreal module|*.umod"}));

    // Delete removes the row picked with the mouse, not the one the keyboard
    // moved to; the fields keep its texts, so Add brings it back.
    Pick(FDialog.ListView1, 0);
    // The keyboard moves the current row on to "Changed module", but the row to delete remains the
    // one that was clicked, "Alpha module".
    QTest::keyClick(FDialog.ListView1, Qt::Key_Down);
    FDialog.Button4->click();
    EXPECT_EQ(FDialog.Button3->text(), "&Add");
    EXPECT_EQ(Rows(FDialog.ListView1), QStringList({"Changed module|*.ut2mod", "Unreal module|*.umod"}));
    FDialog.Button3->click();
    EXPECT_EQ(FDialog.ListView1->topLevelItemCount(), 3);

    Type(FDialog.Edit1, "Only a description");
    FDialog.Edit2->clear();
    const TShownBox shown = CloseMessageBoxOf([this] { FDialog.Button3->click(); });
    EXPECT_EQ(shown.Text, "Please fill in both fields.");
    // A definition needs both parts, so nothing is added, and the text already typed is kept for
    // the user to complete.
    EXPECT_EQ(FDialog.ListView1->topLevelItemCount(), 3);
    EXPECT_EQ(FDialog.Edit1->text(), "Only a description");
}

TEST_F(Options, AddAndChangeModesOfTheGamesPage) {
    Open();
    FDialog.Pages->setCurrentWidget(FDialog.ElTabSheet2);
    Type(FDialog.txtGameName, "Deus Ex");
    Type(FDialog.txtGamePath, "/games/deusex");
    FDialog.btnAddGame->click();
    EXPECT_EQ(Rows(FDialog.ListView2), QStringList({"Deus Ex|/games/deusex", "UT2004|/games/ut2004"}));
    // Row 1 is UT2004 after sorting. Changing only its name keeps the path, and the new name moves
    // it to the top.
    Pick(FDialog.ListView2, 1);
    EXPECT_EQ(FDialog.btnAddGame->text(), "&Change");
    Type(FDialog.txtGameName, "Aardvark");
    FDialog.btnAddGame->click();
    EXPECT_EQ(Rows(FDialog.ListView2), QStringList({"Aardvark|/games/ut2004", "Deus Ex|/games/deusex"}));
    EXPECT_EQ(FDialog.btnAddGame->text(), "&Add");

    // Here Delete takes the row the keyboard moved to.
    Pick(FDialog.ListView2, 0);
    // Moves from Aardvark to Deus Ex, which is then the row that goes. The definitions page
    // behaves differently and keeps to the clicked row.
    QTest::keyClick(FDialog.ListView2, Qt::Key_Down);
    FDialog.btnDelGame->click();
    EXPECT_EQ(Rows(FDialog.ListView2), QStringList({"Aardvark|/games/ut2004"}));
    // Unlike on the definitions page, the fields are emptied, so Add could not bring the game
    // back.
    EXPECT_TRUE(FDialog.txtGameName->text().isEmpty());
    // click() does nothing on a disabled button, so it is enabled by hand, whatever state the last
    // deletion left it in.
    FDialog.btnDelGame->setEnabled(true);
    Pick(FDialog.ListView2, 0);
    FDialog.btnDelGame->click();
    EXPECT_FALSE(FDialog.btnGameDelAll->isEnabled());
    // The dialog works directly on the program's list of games: it is empty here although nothing
    // has been applied.
    EXPECT_EQ(FContext.Games.Count(), 0u);
}

// The games found stay in the program's list after Cancel, until the next
// opening reloads the file's.
TEST_F(Options, CancelAfterFindGamesKeepsTheFoundGamesUntilTheNextOpening) {
    // Wine's registry files double their backslashes, and C++ doubles them once more. The folder
    // written here therefore reads as C:\Rune once it is loaded.
    MakeWinePrefix(FFolder / "wine",
                   {"[Software\\\\Unreal Technology\\\\Installed Apps\\\\Rune] 1700000000", "\"Folder\"=\"C:\\\\Rune\"", ""});
    Open();
    FDialog.Pages->setCurrentWidget(FDialog.ElTabSheet2);
    FDialog.Button10->click();
    // The search replaces the list: UT2004 from the settings file is gone.
    EXPECT_EQ(Rows(FDialog.ListView2), QStringList({"Rune|C:\\Rune"}));
    EXPECT_TRUE(FDialog.btnGameDelAll->isEnabled());
    FDialog.Button2->click();
    EXPECT_FALSE(FDialog.isVisible());
    // Cancel writes nothing, so the found game lives only in memory, where the next line still
    // sees it.
    EXPECT_EQ(ReadBytes(Settings()), kSettings);
    ASSERT_EQ(FContext.Games.Count(), 1u);
    EXPECT_EQ(FContext.Games[0].Name, "Rune");
    Open();
    ASSERT_EQ(FContext.Games.Count(), 1u);
    EXPECT_EQ(FContext.Games[0].Name, "UT2004");
}

// An invalid StdExtract stops the opening after the lists were emptied: the
// game list stays empty and the rest as the last visit left it.
TEST_F(Options, AConversionErrorLeavesTheGameListEmptyAndTheRestAsItWas) {
    Open();
    // A text typed but not added shows whether an opening got as far as resetting the fields.
    Type(FDialog.Edit1, "Left here");
    FDialog.Button2->click();
    WriteBytes(Settings(), "[Main]\r\nStdExtract=maybe\r\nSplash=False\r\n"
                           "[InstalledGames]\r\nNumGames=1\r\nGame0=Rune|/rune\r\n");
    // The dialog is opened inside the helper, because the error box appears during the opening
    // itself.
    const TShownBox shown = CloseMessageBoxOf([this] { Open(); });
    EXPECT_THAT(shown.Text.toStdString(), HasSubstr("maybe"));
    // Rune from the new file must not show: the list was emptied before the bad value was met, and
    // the games were not read after it.
    EXPECT_EQ(FDialog.ListView2->topLevelItemCount(), 0);
    EXPECT_EQ(FContext.Games.Count(), 0u);
    EXPECT_EQ(FDialog.Edit1->text(), "Left here");
    // The new file says Splash=False, so a box that is still ticked shows that the switches were
    // not loaded.
    EXPECT_TRUE(FDialog.CheckBox3->isChecked());
}

// Answers the modal windows that come up, in order: a folder browser is
// given a folder (or cancelled for an empty one), a message box is closed.
class TModalScript {
public:
    // A modal window holds the test inside click() with an event loop of its own. The timer keeps
    // running in that loop and looks every 10 milliseconds for a window to answer.
    explicit TModalScript(std::deque<QString> folders) : FFolders(std::move(folders)) {
        QObject::connect(&FPoll, &QTimer::timeout, [this] { Answer(); });
        FPoll.start(10);
    }
    // The texts of the message boxes closed so far, in the order they came up.
    QStringList Boxes;

private:
    void Answer() {
        // At most one window is answered per tick; with no modal window open the tick does
        // nothing.
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            Boxes << box->text();
            box->buttons().first()->click();
        } else if (auto* browser = qobject_cast<QFileDialog*>(modal)) {
            // One browser too many is cancelled, so that the test ends.
            const QString folder = FFolders.empty() ? QString() : FFolders.front();
            // Folders are used up one per browser, so a script of two answers serves two browsers.
            if (!FFolders.empty()) FFolders.pop_front();
            if (folder.isEmpty()) return browser->reject();
            // Typed rather than selected: the browser's listing loads in the
            // background.
            browser->findChild<QLineEdit*>("fileNameEdit")->setText(folder);
            static_cast<QDialog*>(browser)->accept();  // public there, protected here
        }
    }
    std::deque<QString> FFolders;
    // Declared last and so destroyed first: no tick can arrive once the folders are gone.
    QTimer FPoll;
};

TEST_F(Options, TheGameFolderBrowserAsksAgainUntilAFolderHoldsTheSetupProgram) {
    const QString notAGame = QString::fromStdString(FFolder / "Documents");
    const QString game = QString::fromStdString(FFolder / "Rune");
    fs::create_directories(notAGame.toStdString());
    fs::create_directories(game.toStdString() + "/System");
    // An empty file is enough: the folder counts as a game's because the setup program is found
    // under System.
    WriteBytes(game.toStdString() + "/System/Setup.exe", "");
    Open();
    FDialog.Pages->setCurrentWidget(FDialog.ElTabSheet2);
    {
        // The block ends the script before the next one starts; two timers at once would compete
        // for the same windows. Here the first folder is refused with a box, and the second
        // browser is cancelled, which leaves the path empty.
        TModalScript script({notAGame, ""});
        FDialog.btnAddGamePath->click();
        EXPECT_EQ(script.Boxes, QStringList({"The folder does not exist, or it cannot be used here."}));
        EXPECT_TRUE(FDialog.txtGamePath->text().isEmpty());
    }
    {
        // Two wrong folders bring two boxes, and the third answer is accepted and ends the asking.
        TModalScript script({notAGame, notAGame, game});
        FDialog.btnAddGamePath->click();
        EXPECT_EQ(script.Boxes.size(), 2);
        EXPECT_EQ(FDialog.txtGamePath->text(), game);
    }
    // The fixed folder takes any folder.
    FDialog.Pages->setCurrentWidget(FDialog.ElTabSheet1);
    FDialog.CheckBox2->click();
    TModalScript script({notAGame});
    FDialog.SpeedButton1->click();
    EXPECT_EQ(FDialog.Edit3->text(), notAGame);
    EXPECT_TRUE(script.Boxes.isEmpty());
}

// The access key of a caption, or an empty text.
QString AccessKey(const QString& caption) {
    // A doubled ampersand shows as a plain one and marks no key, so pairs are skipped and the
    // letter after a single one is taken. "&Add" gives a, "Save && &Close" gives c, and "A && B"
    // gives an empty text. Small letters are returned because access keys ignore case.
    const QRegularExpressionMatch key = QRegularExpression("(?:^|[^&])(?:&&)*&([^&])").match(caption);
    return key.hasMatch() ? key.captured(1).toLower() : QString();
}

TEST_F(Options, EveryLabelledControlHasAnAccessKeyOfItsOwnInEveryLanguage) {
    // The empty entry comes first and checks the captions the dialog has before a language is
    // applied.
    for (const std::string language : {"", "English", "German"}) {
        if (!language.empty()) {
            FContext.SetLanguage(language);
            ::ApplyLanguage(language, false);
        }
        // The tabs and Apply are visible with either page, so their keys are checked together with
        // those of each page. The pages never show at the same time and may share keys between
        // them.
        const QStringList common = {FDialog.Pages->tabText(0), FDialog.Pages->tabText(1), FDialog.btnApply->text()};
        const QStringList general = {
            FDialog.cxBvLabel1->text(), FDialog.Label1->text(),     FDialog.Label2->text(),
            FDialog.Button3->text(),    FDialog.Button4->text(),    FDialog.Button5->text(),
            FDialog.CheckBox3->text(),  FDialog.chkLogFile->text(), FDialog.chkManifest->text(),
            FDialog.CheckBox2->text(),  FDialog.CheckBox4->text(),  FDialog.Label3->text(),
            Shown(LanguageText(12)),  // Add in change mode
        };
        const QStringList games = {FDialog.cxBvLabel3->text(), FDialog.Label4->text(),     FDialog.Label5->text(),
                                   FDialog.btnAddGame->text(), FDialog.btnDelGame->text(), FDialog.btnGameDelAll->text(),
                                   FDialog.Button10->text()};
        for (const QStringList& page : {general, games}) {
            QStringList keys;
            for (const QString& caption : common + page) {
                if (language.empty() && caption.isEmpty()) continue;  // no change mode without a language
                const QString key = AccessKey(caption);
                EXPECT_FALSE(key.isEmpty()) << language << ": " << caption.toStdString();
                // A key used twice would no longer trigger a control directly but only move
                // between those that share it.
                EXPECT_FALSE(keys.contains(key)) << language << ": " << caption.toStdString();
                keys << key;
            }
        }
    }
}

TEST_F(Options, AccessKeysReachTheirControls) {
    Open();
    // Access keys work only in the active window, so the test waits until the window system has
    // made the dialog active.
    FDialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&FDialog));
    const auto press = [this](Qt::Key key) {
        // Keys go to whichever widget has the focus, as from a real keyboard, and to the dialog
        // itself when none has it.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &FDialog, key, Qt::AltModifier);
    };
    const std::pair<Qt::Key, QWidget*> fields[] = {
        {Qt::Key_X, FDialog.Edit2}, {Qt::Key_D, FDialog.Edit1}, {Qt::Key_L, FDialog.ComboBox1},
        {Qt::Key_U, FDialog.ListView1},
    };
    for (const auto& [key, field] : fields) {
        press(key);
        EXPECT_TRUE(field->hasFocus()) << field->metaObject()->className() << " " << key;
    }
    // A button's access key clicks it after a short press.
    press(Qt::Key_W);
    // The box is ticked only when the short press ends, so its effect on the folder field is
    // waited for.
    EXPECT_TRUE(QTest::qWaitFor([this] { return FDialog.Edit3->isEnabled(); }));
    EXPECT_TRUE(FDialog.CheckBox2->isChecked());
    press(Qt::Key_M);
    EXPECT_EQ(FDialog.Pages->currentWidget(), FDialog.ElTabSheet2);
    // The key belongs to a label on the games page, so it works only after the tab's key has
    // brought that page forward.
    press(Qt::Key_H);
    EXPECT_TRUE(FDialog.txtGamePath->hasFocus());
    // Apply opens captioned with the change-mode text.
    press(Qt::Key_C);
    // The flag clears when the changes have been applied. The next line then shows that the box
    // ticked by its access key reached the file.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !Changed(); }));
    EXPECT_EQ(Setting("Main", "StdExtract"), "True");
}

}  // namespace
