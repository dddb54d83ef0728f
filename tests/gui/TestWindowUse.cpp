// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The windows used as users use them: the keyboard and the mouse choose the
// same things, the bars have no menus of their own, and every folder picker
// has its own title and opens in a folder that exists.
#include "GuiHelpers.h"
#include "TestHelpers.h"
#include "app/mDialogs.h"
#include "app/mFunctions.h"
#include "app/mLanguageApply.h"
#include "app/mStartup.h"
#include "browser/fMain.h"
#include "fixtures/UmodWriter.h"
#include "options/fOptions.h"
#include "viewers/fPreview.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// Drives the real windows with simulated keys, clicks and timers and checks what a user would then
// see. Two fixtures work on a throwaway program folder: one opens a small archive in a lone main
// window, the other creates the whole set of windows with the English texts applied.
// SetProgramFolder is shared by the whole process, so SetUp points it at the test's own folder
// before a window is shown, and TearDown clears it again. Modal folder pickers block the click
// that opens them, so a timer started beforehand reads and cancels them from within.
class FileChoice : public ::testing::Test {
protected:
    // FWindow is a member and so is constructed before this runs. The archive and the settings
    // only have to be on disk by the time the window is shown and the archive opened.
    void SetUp() override {
        SetProgramFolder(FFolder.Path());
        // Docs holds three different kinds of file, so the enabled commands tell which row is
        // chosen. Texts holds as many rows, all alike, for the change of folder.
        TUmodWriter()
            .Add("Docs\\A.u", "a")
            .Add("Docs\\B.ogg", "b")
            .Add("Docs\\C.txt", "c")
            .Add("Texts\\D.txt", "d")
            .Add("Texts\\E.txt", "e")
            .Add("Texts\\F.txt", "f")
            .Save(FFolder / "Pack.umod");
        // txt is the one extension listed as viewable; C.txt is the row of Docs for which the
        // tests expect actPreview.
        WriteBytes(FFolder / "Tarnwick.ini",
                   "[Main]\r\nbNoManifest=False\r\nbLogFile=False\r\nHWndSize=800,600\r\nHWndPos=0,0\r\n"
                   "StdExtract=False\r\nShell=False\r\n[ViewableFiles]\r\nNumFileExt=1\r\nFileExt0=txt\r\n");
        FWindow.show();
        // A fatal failure here keeps the test body from running, while TearDown still runs.
        ASSERT_TRUE(FWindow.OpenUMod(FFolder / "Pack.umod"));
    }
    void TearDown() override { SetProgramFolder(""); }

    // Finds the folder by its exact text at any depth and clicks the middle of its row. The click
    // goes to the viewport because visualItemRect gives viewport coordinates. The assertion leaves
    // this helper alone, not the calling test, which goes on with the failure recorded.
    void ClickFolder(const QString& name) {
        const auto found = FWindow.FolderTree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_FALSE(found.isEmpty());
        QTest::mouseClick(FWindow.FolderTree->viewport(), Qt::LeftButton, {},
                          FWindow.FolderTree->visualItemRect(found.first()).center());
    }
    // The names come in the fixed order extract, preview, play, so a test can compare them with a
    // literal list.
    QStringList FileCommands() const {
        QStringList enabled;
        for (QAction* action : {FWindow.actExtract, FWindow.actPreview, FWindow.actPlayPreview})
            if (action->isEnabled()) enabled << action->objectName();
        return enabled;
    }

    // The order of the members matters: the folder comes first and goes last, and TMPDIR is set
    // before the context and the window are constructed.
    TTestFolder FFolder;
    TScopedEnvironment FTmpdir{"TMPDIR", FFolder.Path().c_str()};
    TProgramContext FContext;
    TfrmMain FWindow{FContext};
};

// Rows A.u, B.ogg and C.txt; every case starts with none selected, where
// the first key selects the first row.
TEST_F(FileChoice, AFileChosenWithTheKeyboardSetsTheCommandsAsAClickDoes) {
    // In "two rows", Down picks A.u, PageDown moves to C.txt and Shift+Up extends the selection to
    // B.ogg. B.ogg is the upper of the two, so play is enabled and preview is not. In "none left",
    // Ctrl+Space takes the single selected row out again, and no command remains.
    const struct {
        const char* Name;
        std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> Keys;
        QStringList Enabled;
    } cases[] = {
        {"first row", {{Qt::Key_Down, {}}}, {"actExtract"}},
        {"music", {{Qt::Key_Down, {}}, {Qt::Key_Down, {}}}, {"actExtract", "actPlayPreview"}},
        {"last row", {{Qt::Key_Down, {}}, {Qt::Key_PageDown, {}}}, {"actExtract", "actPreview"}},
        {"two rows, the first counts",
         {{Qt::Key_Down, {}}, {Qt::Key_PageDown, {}}, {Qt::Key_Up, Qt::ShiftModifier}},
         {"actExtract", "actPlayPreview"}},
        {"none left", {{Qt::Key_Down, {}}, {Qt::Key_Space, Qt::ControlModifier}}, {}},
    };
    for (const auto& choice : cases) {
        SCOPED_TRACE(choice.Name);
        ClickFolder("Docs");
        ASSERT_EQ(FWindow.FileList->model()->rowCount(), 3);
        // The selection of the case before must be gone by now, or the first key would start from
        // the wrong row.
        EXPECT_TRUE(FileCommands().isEmpty());
        for (const auto& [key, modifiers] : choice.Keys) QTest::keyClick(FWindow.FileList, key, modifiers);
        EXPECT_EQ(FileCommands(), choice.Enabled);
    }
}

// The rows of another folder are new: none of them is chosen, whichever
// row of the folder before was.
TEST_F(FileChoice, AnotherFolderStartsWithNoFileChosen) {
    ClickFolder("Docs");
    // Three presses end on C.txt, row 2. Texts has a row 2 as well, so a selection kept by row
    // number would show up below.
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down}) QTest::keyClick(FWindow.FileList, key);
    ASSERT_EQ(FileCommands(), QStringList({"actExtract", "actPreview"}));
    ClickFolder("Texts");
    EXPECT_TRUE(FWindow.FileList->selectionModel()->selectedRows().isEmpty());
    EXPECT_TRUE(FileCommands().isEmpty());
    EXPECT_FALSE(FWindow.FirstSelectedItem());
}

TEST_F(FileChoice, TabLeavesTheFileList) {
    // A widget has the focus only while its window is active, so the test waits for that. The
    // tests above send their keys straight to the list and do not depend on it.
    FWindow.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&FWindow));
    ClickFolder("Docs");
    QTest::mouseClick(FWindow.FileList->viewport(), Qt::LeftButton, {},
                      FWindow.FileList->visualRect(FWindow.FileList->model()->index(0, 0)).center());
    ASSERT_TRUE(FWindow.FileList->hasFocus());
    QTest::keyClick(FWindow.FileList, Qt::Key_Tab);
    EXPECT_FALSE(FWindow.FileList->hasFocus());
    // Tab has moved the focus away, so it is put back before going the other way.
    FWindow.FileList->setFocus();
    QTest::keyClick(FWindow.FileList, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_TRUE(FWindow.FolderTree->hasFocus());
}

// A right click on the menu bar or the toolbar opens nothing, so the
// toolbar cannot be hidden by accident.
TEST_F(FileChoice, TheBarsHaveNoContextMenu) {
    const std::vector<QWidget*> bars = {FWindow.menuBar(), FWindow.findChild<QToolBar*>()};
    for (QWidget* bar : bars) {
        ASSERT_NE(bar, nullptr);
        const QPoint at(bar->width() - 5, bar->height() / 2);
        // The event carries the same point twice, in the bar's coordinates and in the screen's. It
        // is delivered before sendEvent returns, so the check for a popup needs no wait.
        QContextMenuEvent request(QContextMenuEvent::Mouse, at, bar->mapToGlobal(at));
        QApplication::sendEvent(bar, &request);
        QWidget* popup = QApplication::activePopupWidget();
        EXPECT_EQ(popup, nullptr) << bar->metaObject()->className();
        // A popup left open would also be found at the next bar.
        if (popup) popup->close();
    }
}

// Two definitions are stored, but the add test below counts two rows after adding one, so it
// relies on a single one of them being listed. The games list starts with one row too.
const std::string kSettings =
    "[Main]\r\nLanguage=English\r\nStdExtract=False\r\nShell=False\r\n"
    "[UModDefs]\r\nNumDefs=2\r\nDef0=All Unreal modules|*.umod\r\nDef1=Unreal module|*.umod\r\n"
    "[InstalledGames]\r\nNumGames=1\r\nGame0=UT2004|/games/ut2004\r\n";

class Windows : public ::testing::Test {
protected:
    void SetUp() override {
        SetProgramFolder(FFolder.Path());
        fs::copy(fs::path(TARNWICK_SOURCE_DIR) / "dist/Languages", FFolder / "Languages");
        // The folder pickers fall back to the home folder, so it has to exist. The config folder
        // is left out; the test that needs it makes it.
        fs::create_directories(FFolder / "home");
        WriteBytes(FFolder / "Tarnwick.ini", kSettings);
        FWindows = CreateWindows(FContext);
        FContext.SetLanguage("English");
        ApplyLanguage("English", false);
    }
    void TearDown() override {
        // The dialogs are owned by the main window and go with it.
        delete FWindows.frmMain;
        SetProgramFolder("");
    }
    QString Folder(const std::string& name) const { return QString::fromStdString(FFolder / name); }

    TTestFolder FFolder;
    // These keep the real home, desktop and Wine folders of the machine out of the results. They
    // are set before the context is constructed.
    TScopedEnvironment FHome{"HOME", (FFolder / "home").c_str()};
    TScopedEnvironment FConfig{"XDG_CONFIG_HOME", (FFolder / "config").c_str()};
    TScopedEnvironment FWinePrefix{"WINEPREFIX", (FFolder / "wine").c_str()};
    TProgramContext FContext;
    TWindows FWindows{};
};

// A click on the empty part of a list after a row was picked leaves no row
// selected, so the page is back in add mode and Add appends.
TEST_F(Windows, AClickOnTheEmptyPartOfAListGoesBackToAddMode) {
    TfrmOptions& options = *FWindows.frmOptions;
    // Both pages work alike: a list, two fields, and a button that adds or changes depending on
    // whether a row is selected. The same steps therefore run on each.
    const struct {
        const char* Name;
        QWidget* Page;
        QTreeWidget* List;
        QLineEdit *First, *Second;
        QPushButton *Add, *Delete;
    } lists[] = {
        {"definitions", options.ElTabSheet1, options.ListView1, options.Edit1, options.Edit2, options.Button3,
         options.Button4},
        {"games", options.ElTabSheet2, options.ListView2, options.txtGameName, options.txtGamePath, options.btnAddGame,
         options.btnDelGame},
    };
    for (const auto& list : lists) {
        SCOPED_TRACE(list.Name);
        options.hide();
        options.show();
        options.Pages->setCurrentWidget(list.Page);
        // Lets the page be laid out before the position of a row is asked for.
        QApplication::processEvents();
        const QString row = list.List->topLevelItem(0)->text(0);
        QTest::mouseClick(list.List->viewport(), Qt::LeftButton, {},
                          list.List->visualItemRect(list.List->topLevelItem(0)).center());
        ASSERT_EQ(list.Add->text(), "&Change");
        // Five pixels above the lower edge lies well below the single row, so the click hits no
        // item.
        QTest::mouseClick(list.List->viewport(), Qt::LeftButton, {}, QPoint(5, list.List->viewport()->height() - 5));
        EXPECT_TRUE(list.List->selectedItems().isEmpty());
        EXPECT_EQ(list.Add->text(), "&Add");
        EXPECT_TRUE(list.First->text().isEmpty());
        EXPECT_FALSE(list.Delete->isEnabled());
        list.First->setText("Added");
        list.Second->setText("/added");
        list.Add->click();
        // A second row, with the old one's text intact, shows that the button added and did not
        // change the row picked before.
        ASSERT_EQ(list.List->topLevelItemCount(), 2);
        EXPECT_EQ(list.List->topLevelItem(0)->text(0), "Added");
        EXPECT_EQ(list.List->topLevelItem(1)->text(0), row);
    }
    options.reject();
}

TEST_F(Windows, AFolderPickerOpensInTheFolderWantedElseOnTheDesktopElseAtHome) {
    fs::create_directories(FFolder / "config");
    // The desktop has a name other than the usual one, so a picker that merely tried "Desktop"
    // would end up at home and fail here.
    WriteBytes(FFolder / "config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n");
    WriteBytes(FFolder / "a file", "");
    fs::create_directories(FFolder / "wanted");
    const struct {
        const char* Wanted;
        bool Desktop;
        const char* Start;
    } cases[] = {
        {"wanted", true, "wanted"},    {"wanted", false, "wanted"},    {"missing", true, "home/Schreibtisch"},
        {"", true, "home/Schreibtisch"}, {"a file", true, "home/Schreibtisch"}, {"missing", false, "home"},
    };
    for (const auto& folder : cases) {
        SCOPED_TRACE(std::string(folder.Wanted) + (folder.Desktop ? " with a desktop" : ""));
        // Each case makes or removes the desktop folder for itself, whatever the case before left.
        // Removing one that is not there is no error.
        if (folder.Desktop)
            fs::create_directories(FFolder / "home/Schreibtisch");
        else
            fs::remove(FFolder / "home/Schreibtisch");
        // An empty name stands for no wish at all, so it is passed on empty and not turned into a
        // path below the test folder.
        const QString wanted = *folder.Wanted ? Folder(folder.Wanted) : QString();
        EXPECT_EQ(FolderPickerStart(wanted), Folder(folder.Start));
    }
}

// What the next folder picker showed: its title, its prompt and where it
// opened; the picker is cancelled.
struct TShownPicker {
    QString Title, Prompt, Folder;
};

// The action blocks in the picker's own event loop, where the timer still fires. Each tick looks
// for an open file dialog, notes what it shows and rejects it, which lets the action return. If no
// picker opens, the result stays empty.
TShownPicker CancelNextPicker(const std::function<void()>& action) {
    TShownPicker shown;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* picker = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!picker) return;
        shown = {picker->windowTitle(), picker->labelText(QFileDialog::LookIn), picker->directory().absolutePath()};
        picker->reject();
    });
    poll.start(10);
    action();
    return shown;
}

TEST_F(Windows, EveryFolderPickerHasItsOwnTitleAndOpensInAFolderThatExists) {
    fs::create_directories(FFolder / "games/Rune");
    TfrmOptions& options = *FWindows.frmOptions;
    // A click on a disabled button does nothing, so this one is enabled by hand.
    options.SpeedButton1->setEnabled(true);
    options.Edit3->setText(Folder("missing"));
    options.txtGamePath->setText(Folder("games/Rune"));
    // This test makes no desktop folder, so a missing or empty wish leads home. The game folder
    // exists and is used as it is.
    FWindows.frmMain->cmbDestFolder->setEditText("");
    const struct {
        const char* Name;
        QAbstractButton* Button;
        QString Title, Prompt, Folder;
    } pickers[] = {
        {"preview", FWindows.frmPreview->Button1, "Save the text into a folder", "Save into:", Folder("home")},
        {"fixed folder", options.SpeedButton1, "Choose a folder", "Choose the folder:", Folder("home")},
        {"game folder", options.btnAddGamePath, "Choose a folder", "Choose the folder:", Folder("games/Rune")},
        {"destination", FWindows.frmMain->btnBrowse, "Destination folder", "Choose the folder to extract into",
         Folder("home")},
    };
    for (const auto& picker : pickers) {
        SCOPED_TRACE(picker.Name);
        const TShownPicker shown = CancelNextPicker([&] { picker.Button->click(); });
        EXPECT_EQ(shown.Title, picker.Title);
        EXPECT_EQ(shown.Prompt, picker.Prompt);
        EXPECT_EQ(shown.Folder, picker.Folder);
    }
    // The same button asked again shows that the picker's title follows a change of language while
    // the windows exist.
    FContext.SetLanguage("German");
    ApplyLanguage("German", false);
    EXPECT_EQ(CancelNextPicker([&] { FWindows.frmPreview->Button1->click(); }).Title,
              "Den Text in einen Ordner speichern");
}

}  // namespace
