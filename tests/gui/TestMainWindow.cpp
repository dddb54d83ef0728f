// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "GuiHelpers.h"
#include "TestHelpers.h"
#include "app/mFileNames.h"
#include "app/mFunctions.h"
#include "app/mWindowPlacement.h"
#include "browser/fMain.h"
#include "controls/ElidedLabel.h"
#include "fixtures/UmodWriter.h"

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QScreen>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <cmath>
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using ::testing::ElementsAre;

// GoogleTest finds this printer by the type of its argument when a comparison fails, also for the
// rectangle inside an optional. It therefore stands outside the unnamed namespace below, where
// that lookup would miss it. A rectangle of {498, 214, 782, 586} prints as "498,214 782x586".
void PrintTo(const TScreenRect& rect, std::ostream* out) {
    *out << rect.Left << "," << rect.Top << " " << rect.Width << "x" << rect.Height;
}

namespace {

// Builds a small archive and a settings file in a folder of its own, shows a real main window over
// them and lets the tests drive it with mouse and key events. Results are read back from the
// widgets' models, from the enabled state of the commands and from the extraction request. The
// entries keep the order in which SetUp adds them, and the tests count on it: Manifest.int is 0,
// Readme.txt 1, A.u 2, B.ogg 3 and C.OGG 4.
class MainWindow : public ::testing::Test {
protected:
    // FWindow is built as a member before this runs, but it reads its settings only at show(). The
    // program folder and the files in it must therefore be in place before the last line.
    void SetUp() override {
        SetProgramFolder(FFolder.Path());
        TUmodWriter writer;
        writer.Add("System\\Manifest.int", "LocalProduct=Pack\r\nProductURL=www.example.org\r\n");
        writer.Add("Readme.txt", "read me");
        // The folder is spelled differently from "System" on purpose: the tests expect one tree
        // node for both spellings, while the row of A.u keeps "SYSTEM" as its folder.
        writer.Add("SYSTEM\\A.u", "a");
        writer.Add("System\\B.ogg", "b");
        writer.Add("System\\C.OGG", "c");
        writer.Add("Maps\\Sub\\DM-Map.unr", "map");
        writer.Add("Help\\NoDot", "x");
        writer.Save(FArchive);
        // The window loads its settings when it first shows.
        WriteBytes(FFolder / "Tarnwick.ini",
                   "[Main]\r\nbNoManifest=False\r\nbLogFile=False\r\nHWndSize=800,600\r\nHWndPos=0,0\r\n"
                   "StdExtract=False\r\nShell=False\r\n[ViewableFiles]\r\nNumFileExt=2\r\nFileExt0=txt\r\n"
                   "FileExt1=ini\r\n");
        FWindow.show();
    }
    // The program folder is global to the process, so it is reset for the next test. The members
    // are destroyed only after this, so the window's destructor already runs with the empty
    // folder.
    void TearDown() override {
        SetProgramFolder("");
    }

    // Searches the whole tree, nested nodes included, for this exact text, upper and lower case
    // counting. The first match wins, and a text that is not found gives a null pointer.
    QTreeWidgetItem* Node(const QString& text) {
        const auto found = FWindow.FolderTree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }
    void ClickNode(const QString& text, Qt::MouseButton button = Qt::LeftButton) {
        QTreeWidgetItem* item = Node(text);
        // A failed ASSERT in a helper leaves only the helper. The calling test goes on, and its
        // own checks then fail as well.
        ASSERT_NE(item, nullptr) << text.toStdString();
        // An item inside a closed parent has no rectangle on the viewport, so the click would miss
        // it. Opening the parents up to the root brings it into view.
        for (QTreeWidgetItem* parent = item->parent(); parent; parent = parent->parent()) parent->setExpanded(true);
        QTest::mouseClick(FWindow.FolderTree->viewport(), button, {},
                          FWindow.FolderTree->visualItemRect(item).center());
    }
    // A right click as the window system delivers it: the press, the request
    // for the context menu, which the test closes again, and the release.
    void RightClickNode(const QString& text) {
        // Nothing is expanded or checked here as in ClickNode: the node must exist and its parents
        // must be open already.
        QWidget* viewport = FWindow.FolderTree->viewport();
        const QPoint at = FWindow.FolderTree->visualItemRect(Node(text)).center();
        QTest::mousePress(viewport, Qt::RightButton, {}, at);
        // Started before the request is sent, because a menu that runs its own event loop keeps
        // sendEvent from returning. The timer fires inside that loop and closes the menu; with no
        // popup open it does nothing.
        QTimer::singleShot(50, [] {
            if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
        });
        // QTest's mouse functions send the button events alone, so the request for the menu has to
        // be made by hand, with the position in both viewport and screen coordinates.
        QContextMenuEvent request(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
        QApplication::sendEvent(viewport, &request);
        QTest::mouseRelease(viewport, Qt::RightButton, {}, at);
    }
    // Takes the row as the list shows it, not the entry's index in the archive. The click goes to
    // the middle of the first column, so the row must be in view.
    void ClickRow(int row, Qt::KeyboardModifiers modifiers = {}) {
        QTableView* list = FWindow.FileList;
        const QRect cell = list->visualRect(list->model()->index(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, cell.center());
    }
    // Finds the row by its caption, so that a test does not depend on the sorting. The first match
    // is clicked; without one the test fails with the caption in its message.
    void ClickRowNamed(const QString& caption) {
        for (int row = 0; row < RowCount(); ++row)
            if (Cell(row, 0) == caption) return ClickRow(row);
        FAIL() << "no row " << caption.toStdString();
    }
    int RowCount() { return FWindow.FileList->model()->rowCount(); }
    QString Cell(int row, int column) { return FWindow.FileList->model()->index(row, column).data().toString(); }
    // Joins the three columns as name, folder and size, for example "A.u|SYSTEM|1 Byte". An entry
    // without a folder leaves the middle part empty, as in "Readme.txt||7 Byte".
    QStringList Rows() {
        QStringList rows;
        for (int row = 0; row < RowCount(); ++row) rows << Cell(row, 0) + "|" + Cell(row, 1) + "|" + Cell(row, 2);
        return rows;
    }
    // The enabled commands, in the order of the command table.
    QStringList Enabled() {
        QStringList names;
        for (QAction* action : {FWindow.actOpen, FWindow.actOptions, FWindow.actExit, FWindow.actExtract,
                                FWindow.actExtractFolder, FWindow.actExtractAll, FWindow.actInstall,
                                FWindow.actPreview, FWindow.actPlayPreview, FWindow.actUModInfo, FWindow.actHelp,
                                FWindow.actAbout})
            if (action->isEnabled()) names << action->objectName();
        // The save button is no action in the list above, so its state is added under a name of
        // its own, behind the others.
        if (FWindow.ToolButton3->isEnabled()) names << "Save";
        return names;
    }

    // Declared first because the members below build their values from its path. Members go in
    // reverse order, so the window is gone before the folder object is.
    TTestFolder FFolder;
    TScopedEnvironment FTmpdir{"TMPDIR", FFolder.Path().c_str()};
    const std::string FArchive = FFolder / "Pack.umod";
    TProgramContext FContext;
    // Stands after FContext, which it is given by reference or copy at construction, so that the
    // context exists first and outlives it.
    TfrmMain FWindow{FContext};
};

// Walks through the states one by one: no archive, an archive with nothing picked, the archive
// node, a folder, single files, and a cleared selection. Each step builds on the one before, so
// the order of the clicks matters.
TEST_F(MainWindow, CommandsFollowTheSelection) {
    EXPECT_THAT(Enabled(), ElementsAre("actOpen", "actOptions", "actExit", "actHelp", "actAbout"));
    ASSERT_TRUE(FWindow.OpenUMod(FArchive));
    EXPECT_THAT(Enabled(), ElementsAre("actOpen", "actOptions", "actExit", "actExtractAll", "actInstall",
                                       "actUModInfo", "actHelp", "actAbout", "Save"));
    // Opening an archive fills the tree only; the list stays empty until a node is picked.
    EXPECT_EQ(RowCount(), 0);

    ClickNode("Pack.umod");
    EXPECT_THAT(Rows(), ElementsAre("Readme.txt||7 Byte"));
    EXPECT_FALSE(FWindow.actExtractFolder->isEnabled());

    ClickNode("System");
    EXPECT_TRUE(FWindow.actExtractFolder->isEnabled());
    // The list is sorted by name rather than kept in archive order: Manifest.int was written first
    // and comes last. Its size is 19 bytes for the first line and 28 for the second, line ends
    // included, which makes 47.
    EXPECT_THAT(Rows(), ElementsAre("A.u|SYSTEM|1 Byte", "B.ogg|System|1 Byte", "C.OGG|System|1 Byte",
                                    "Manifest.int|System|47 Byte"));
    ClickRowNamed("B.ogg");
    EXPECT_TRUE(FWindow.actExtract->isEnabled());
    EXPECT_TRUE(FWindow.actPlayPreview->isEnabled());
    // The settings from SetUp name only txt and ini as viewable, so an ogg file can be played but
    // not viewed.
    EXPECT_FALSE(FWindow.actPreview->isEnabled());
    EXPECT_EQ(FWindow.MusicEntryIndex(), 3);
    ClickRowNamed("C.OGG");
    EXPECT_FALSE(FWindow.actPlayPreview->isEnabled());  // extensions are compared with their case

    ClickNode("Pack.umod");
    ClickRowNamed("Readme.txt");
    EXPECT_TRUE(FWindow.actPreview->isEnabled());
    // The index follows the selected row even when that row cannot be played: Readme.txt was the
    // second entry written, hence 1.
    EXPECT_EQ(FWindow.MusicEntryIndex(), 1);

    // A click in empty space clears the selection.
    QTest::mouseClick(FWindow.FileList->viewport(), Qt::LeftButton, {},
                      QPoint(5, FWindow.FileList->viewport()->height() - 5));
    EXPECT_FALSE(FWindow.actExtract->isEnabled());
    EXPECT_FALSE(FWindow.actPreview->isEnabled());

    ClickNode("Sub");
    EXPECT_THAT(Rows(), ElementsAre("DM-Map.unr|Maps\\Sub|3 Byte"));
    ClickNode("Maps");
    // A folder lists only what lies directly in it. The map belongs to Sub, so Maps itself shows
    // no rows.
    EXPECT_THAT(Rows(), ElementsAre());
}

// Pressing a row of a selection of two keeps both selected until the button
// is let go; the commands follow the one row that stays.
TEST_F(MainWindow, CommandsFollowTheSelectionAsTheClickLeavesIt) {
    FWindow.OpenUMod(FArchive);
    // Makes A.u viewable but not playable, while B.ogg is playable but not viewable. The two
    // preview commands therefore tell which of the two rows the window goes by.
    FContext.ViewableExts = {"u"};
    ClickNode("System");
    ClickRowNamed("A.u");
    // With both rows selected the commands go by A.u, the upper row, and not by the one clicked
    // last.
    ClickRow(1, Qt::ControlModifier);  // B.ogg
    EXPECT_TRUE(FWindow.actPreview->isEnabled());
    EXPECT_FALSE(FWindow.actPlayPreview->isEnabled());
    // The press on an already selected row leaves both selected, and only the release reduces them
    // to B.ogg. Commands updated at the press alone would still describe A.u.
    ClickRow(1);
    EXPECT_EQ(FWindow.FileList->selectionModel()->selectedRows().size(), 1);
    EXPECT_FALSE(FWindow.actPreview->isEnabled());
    EXPECT_TRUE(FWindow.actPlayPreview->isEnabled());
}

// Selections of ranges and single rows reach the extraction in list order;
// the size column stands right.
TEST_F(MainWindow, SelectedRowsReachTheExtractionInListOrder) {
    FWindow.OpenUMod(FArchive);
    ClickNode("System");
    // The selection is built from the bottom up: row 3, then the range from 3 back to 1, then row
    // 0 added. A request that kept the order of the clicks would not match the expected rows.
    ClickRow(3);
    ClickRow(1, Qt::ShiftModifier);
    ClickRow(0, Qt::ControlModifier);
    std::vector<std::string> rows;
    for (const TSelectedRow& row : FWindow.ExtractRequestFor(emFiles).SelectedRows)
        rows.push_back(row.Folder + "\\" + row.Name + " " + std::to_string(row.EntryIndex));
    EXPECT_THAT(rows, ElementsAre("SYSTEM\\A.u 2", "System\\B.ogg 3", "System\\C.OGG 4", "System\\Manifest.int 0"));
    EXPECT_EQ(FWindow.FileList->model()->index(0, 2).data(Qt::TextAlignmentRole).toInt(),
              static_cast<int>(Qt::AlignRight | Qt::AlignVCenter));
}

TEST_F(MainWindow, ARightClickOutsideTheSelectionSelectsTheNodeFirst) {
    FWindow.OpenUMod(FArchive);
    ClickNode("System");
    // Help is not part of the selection, so the right click has to move selection, current node
    // and file list to it before the menu's commands can act on it.
    RightClickNode("Help");
    EXPECT_THAT(FWindow.ExtractRequestFor(emFolders).SelectedFolders, ElementsAre("Help"));
    EXPECT_EQ(FWindow.FolderTree->currentItem(), Node("Help"));
    EXPECT_THAT(Rows(), ElementsAre("NoDot|Help|1 Byte"));

    // A right click inside a selection of several keeps them all.
    ClickNode("System", Qt::LeftButton);
    // ClickNode takes no keyboard modifiers, so the second folder is added with a click of its
    // own.
    QTest::mouseClick(FWindow.FolderTree->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      FWindow.FolderTree->visualItemRect(Node("Maps")).center());
    RightClickNode("System");
    // The folders come in the order of the tree, Maps before System, although System was picked
    // first.
    EXPECT_THAT(FWindow.ExtractRequestFor(emFolders).SelectedFolders, ElementsAre("Maps", "System"));
}

TEST_F(MainWindow, MovingThroughTheTreeWithTheKeyboardListsEachFolder) {
    FWindow.OpenUMod(FArchive);
    ClickNode("Pack.umod");
    // The archive node is open after loading, so one step down reaches its first folder.
    QTest::keyClick(FWindow.FolderTree, Qt::Key_Down);
    EXPECT_EQ(FWindow.FolderTree->currentItem(), Node("Help"));
    EXPECT_THAT(Rows(), ElementsAre("NoDot|Help|1 Byte"));
    // End goes to the last visible node, which is System because the folders are sorted by name.
    QTest::keyClick(FWindow.FolderTree, Qt::Key_End);
    EXPECT_EQ(FWindow.FolderTree->currentItem(), Node("System"));
    EXPECT_EQ(RowCount(), 4);
    EXPECT_TRUE(FWindow.actExtractFolder->isEnabled());
}

TEST_F(MainWindow, TheArchiveNodeIsBoldAndFoldersShareOneNode) {
    FWindow.OpenUMod(FArchive);
    QTreeWidgetItem* root = Node("Pack.umod");
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(root->font(0).bold());
    // A font can carry the bold flag and still be drawn no heavier, so the figure measured for the
    // root's font must also exceed 1.3 times that of the tree's font.
    EXPECT_GT(InkOf(root->font(0), "Pack.umod"), InkOf(FWindow.FolderTree->font(), "Pack.umod") * 13 / 10);
    EXPECT_TRUE(root->isExpanded());
    QStringList top;
    for (int i = 0; i < root->childCount(); ++i) top << root->child(i)->text(0);
    // "SYSTEM" and "System" end in one node; a second one would appear in this list.
    EXPECT_THAT(top, ElementsAre("Help", "Maps", "System"));
    EXPECT_FALSE(Node("System")->font(0).bold());
    // The search compares case, so the tree's text really is "Nodot" although the entry is called
    // NoDot, as the file list shows it.
    EXPECT_NE(Node("Nodot"), nullptr);  // a name without a dot is taken for a folder
}

TEST_F(MainWindow, TheSaveButtonAndTheTreeDropDownNoPreviews) {
    FWindow.OpenUMod(FArchive);
    ClickNode("System");
    EXPECT_FALSE(FWindow.mnuPopPreview->isVisible());
    ClickRowNamed("B.ogg");
    EXPECT_TRUE(FWindow.mnuPopPreview->isVisible());
    EXPECT_TRUE(FWindow.mnuPopPlayPreview->isEnabled());
    // Queued before the press, since the button may hold the press event until its menu is closed.
    QTimer::singleShot(50, [] {
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    });
    QTest::mousePress(FWindow.ToolButton3, Qt::LeftButton);
    // B.ogg is still selected, so the item vanishes because of where the menu was opened, not
    // because nothing could be played.
    EXPECT_FALSE(FWindow.mnuPopPlayPreview->isVisible());
}

TEST_F(MainWindow, AFailedOpenKeepsThePreviousArchive) {
    FWindow.OpenUMod(FArchive);
    ClickNode("System");
    // Forty bytes of "x" form a file that exists and can be read but is no archive, so the failure
    // comes from its contents.
    WriteBytes(FFolder / "bad.umod", std::string(40, 'x'));
    const TShownBox box = CloseMessageBoxOf([&] { FWindow.OpenUMod(FFolder / "bad.umod"); });
    EXPECT_EQ(box.Text, "File is not an UMOD.");
    EXPECT_EQ(box.Title, "Tarnwick");
    EXPECT_EQ(FWindow.CurrentUMod(), FArchive);
    // The four rows of System, the folder command and the tree must survive along with the path: a
    // failed open may not clear anything first.
    EXPECT_EQ(RowCount(), 4);
    EXPECT_TRUE(FWindow.actExtractFolder->isEnabled());
    EXPECT_NE(Node("Pack.umod"), nullptr);
}

TEST_F(MainWindow, DroppingFilesOpensTheFirstOnly) {
    const std::string second = FFolder / "Second.umod";
    TUmodWriter().Add("Other\\X.txt", "x").Save(second);
    // The second path is a valid archive and the third a folder. Were the files opened in turn,
    // Pack.umod would end up as the current one, or the folder would raise an error.
    FWindow.DropFileArea1DropFiles({second, FArchive, FFolder.Path()});
    EXPECT_EQ(FWindow.CurrentUMod(), second);
}

// A file name that is not UTF-8 (an old disk's "Café" in Windows-1252)
// opens every way: its bytes reach the archive reader unchanged.
TEST_F(MainWindow, OpensArchivesWhoseNamesAreNotUtf8) {
    const std::string cafe = FFolder / "Caf\xE9.umod";
    // The escape ends at the "v", which is no hexadecimal digit, so the name holds the single byte
    // EF.
    const std::string naive = FFolder / "Na\xEFve.umod";
    for (const std::string& name : {cafe, naive}) WriteBytes(name, ReadBytes(FArchive));

    // File > Open: the dialog's text of the name has lost the byte.
    const QString chosen = QFile::decodeName(QByteArray::fromStdString(cafe));
    // Decoding as UTF-8 replaces the lone byte E9 with the replacement character. If it did not,
    // the steps below would prove nothing, so the test stops here.
    ASSERT_TRUE(chosen.contains(QChar::ReplacementCharacter));
    // The lost byte is recovered by finding the file on disk whose name decodes to the same text,
    // which works while just one file does.
    ASSERT_TRUE(FWindow.OpenUMod(ChosenFilePath(chosen)));
    EXPECT_EQ(FWindow.CurrentUMod(), cafe);
    EXPECT_NE(Node("Caf\u00e9.umod"), nullptr);

    // A drop: the address carries the bytes percent-encoded.
    QMimeData dropped;
    // The slashes are kept as they are and the odd byte becomes %EF, so the address itself is
    // plain ASCII.
    dropped.setData("text/uri-list", QByteArray("file://") + QByteArray::fromStdString(naive).toPercentEncoding("/") +
                                         "\r\n");
    // A drop follows an accepted drag, so the window is sent the enter event before the drop.
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&FWindow, &enter);
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&FWindow, &drop);
    EXPECT_EQ(FWindow.CurrentUMod(), naive);

    // The command line, when the window first shows.
    WriteBytes(FFolder / "Tarnwick.ini", "[Main]\r\nbNoManifest=False\r\nbLogFile=False\r\nHWndSize=640,480\r\n"
                                         "HWndPos=0,0\r\nStdExtract=False\r\nShell=True\r\n");
    // FWindow has already been shown, so the first show needs a second window. Its argument has to
    // be set before show(), which is when it is opened.
    TfrmMain started(FContext);
    started.SetFirstArgument(cafe);
    started.show();
    EXPECT_EQ(started.CurrentUMod(), cafe);

    // Two names that the dialog shows alike cannot be told apart.
    WriteBytes(FFolder / "Caf\xE8.umod", ReadBytes(FArchive));
    // The byte E8 decodes to the same replacement character as E9. With two candidates the choice
    // must not fall on one of them by chance.
    EXPECT_NE(ChosenFilePath(chosen), cafe);
}

TEST_F(MainWindow, TypedKeysNeverChangeTheDestination) {
    FWindow.SetDestination("/games/ut", false);
    QTest::keyClicks(FWindow.cmbDestFolder, "abc");
    EXPECT_EQ(FWindow.cmbDestFolder->currentText(), "/games/ut");
    // The second argument fixes the destination: the box and the browse button are both disabled
    // until it is called with false again.
    FWindow.SetDestination("/fixed", true);
    EXPECT_FALSE(FWindow.cmbDestFolder->isEnabled());
    EXPECT_FALSE(FWindow.btnBrowse->isEnabled());
}

TEST_F(MainWindow, TheHistoryNeverHoldsAFolderTwice) {
    TWindowSettings settings;
    settings.DestinationHistory = {"/b", "/c"};
    FWindow.ApplySettings(settings);
    FWindow.ChooseDestination("/c");
    EXPECT_EQ(FWindow.cmbDestFolder->currentText(), "/c");
    FWindow.ChooseDestination("/a");
    FWindow.ChooseDestination("/a");
    // Paths are compared with their case, so "/A" is a folder of its own beside "/a". The calls
    // leave "/c" where it was, append "/a" once and then append "/A".
    FWindow.ChooseDestination("/A");
    const TWindowState state = FWindow.WindowState();
    EXPECT_THAT(state.DestinationHistory, ElementsAre("/b", "/c", "/a", "/A"));
    EXPECT_EQ(state.Destination, "/A");
}

TEST_F(MainWindow, AMaximizedWindowSavesItsNormalBounds) {
    TWindowSettings normal, maximized;
    normal.Maximized = false;
    maximized.Maximized = true;
    // Normal state comes first, so that the geometry set next belongs to the unmaximized window.
    // The events are processed after each change because the window system applies it later.
    FWindow.ApplySettings(normal);
    FWindow.setGeometry(10, 20, 700, 500);
    QApplication::processEvents();
    FWindow.ApplySettings(maximized);
    QApplication::processEvents();
    SaveSettings(FWindow);
    const std::string settings = ReadBytes(FFolder / "Tarnwick.ini");
    EXPECT_NE(settings.find("bMaximized=True"), std::string::npos);
    // The saved figures are those of the geometry set above, 700 by 500 at 10,20, and not the size
    // of the maximized window.
    EXPECT_NE(settings.find("HWndSize=700,500"), std::string::npos) << settings;
    EXPECT_NE(settings.find("HWndPos=10,20"), std::string::npos) << settings;
    EXPECT_FALSE(FWindow.isMaximized());
}

// Relative luminance of a colour, as contrast ratios take it.
double Luminance(QRgb pixel) {
    // Undoes the gamma curve of a colour channel. Values up to 10 of 255 (0.0392) lie on its
    // straight part, larger ones on the power curve. The three weights add up to 1, so black gives
    // 0 and white gives 1.
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(pixel)) + 0.7152 * channel(qGreen(pixel)) + 0.0722 * channel(qBlue(pixel));
}

TEST_F(MainWindow, TheInformationPanelShowsEachValueApartAndWhole) {
    const std::string archive = FFolder / "Long.umod";
    // The address is 109 characters long, which is more than the label can show in the panel.
    const std::string address = "https://www.example.org/mods/" + std::string(80, 'x');
    TUmodWriter()
        .Add("System\\Manifest.int",
             "[Setup]\r\nLocalProduct=Short\r\nProductURL=" + address + "\r\nDeveloper=Digital Extremes\r\n")
        .Add("System\\Manifest.ini", "[Setup]\r\nVersion=1\r\n")
        .Save(archive);
    ASSERT_TRUE(FWindow.OpenUMod(archive));
    // Lets the layout settle, since the shortened text depends on the width the label is finally
    // given.
    QApplication::processEvents();
    // Finds a label by its object name and gives null when there is none. A value's label is named
    // like its caption with a 2 appended.
    const auto label = [&](const char* name) { return FWindow.findChild<QLabel*>(name); };
    const auto* link = FWindow.findChild<TElidedLabel*>("lblProUrl2");
    ASSERT_NE(link, nullptr);
    EXPECT_TRUE(link->text().endsWith(QChar(0x2026))) << link->text().toStdString();
    EXPECT_LE(link->fontMetrics().horizontalAdvance(link->text()), link->contentsRect().width());
    EXPECT_EQ(link->toolTip().toStdString(), address);
    EXPECT_EQ(label("lblProduct2")->text(), "Short");
    // A text shown in full needs no tooltip; only a shortened one repeats itself there.
    EXPECT_EQ(label("lblProduct2")->toolTip(), "");

    // Captions stand apart from their values, and rows from each other.
    const char* const rows[] = {"lblProduct", "lblVersion", "lblProUrl", "lblDev", "lblDevUrl"};
    for (const char* row : rows) {
        const QLabel* caption = label(row);
        const QLabel* value = label((std::string(row) + "2").c_str());
        // Measures the caption's text rather than its label, so that a wide label box does not
        // hide a caption running into its value. At least 4 pixels must remain between them.
        EXPECT_GE(value->x(), caption->x() + caption->fontMetrics().horizontalAdvance(caption->text()) + 4) << row;
    }
    for (size_t row = 1; row < std::size(rows); ++row)
        EXPECT_GE(label(rows[row])->y(), label(rows[row - 1])->y() + label(rows[row - 1])->height() + 2) << rows[row];

    // The link reads clearly on the gradient behind it.
    QWidget* panel = FWindow.findChild<QWidget*>("GPanel3");
    const QImage image = panel->grab().toImage();
    const QRect area(link->mapTo(panel, QPoint(0, 0)), link->size());
    // Starts at the luminance of white, the highest there is, so that the first darker pixel
    // replaces it. The loops include the last row and column, because QRect's bottom and right
    // still belong to the rectangle.
    double darkest = 1;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) darkest = std::min(darkest, Luminance(image.pixel(x, y)));
    // Taken two pixels left of the link at half its height, where the gradient shows without text
    // on it.
    const double background = Luminance(image.pixel(area.left() - 2, area.center().y()));
    // The contrast ratio runs from 1 for equal colours to 1.05 / 0.05 = 21 for black on white; 4.5
    // is the usual minimum for body text. On pure white the darkest pixel may reach a luminance of
    // about 0.18.
    EXPECT_GE((background + 0.05) / (darkest + 0.05), 4.5);

    // A left click opens the whole address; another button opens nothing.
    TUrlRecorder opened;
    QTest::mouseClick(const_cast<TElidedLabel*>(link), Qt::RightButton);
    EXPECT_THAT(opened.Opened, ElementsAre());
    QTest::mouseClick(const_cast<TElidedLabel*>(link), Qt::LeftButton);
    EXPECT_THAT(opened.Opened, ElementsAre(QString::fromStdString(address)));
}

TEST_F(MainWindow, TheInformationHeaderHasItsIcon) {
    // The pictures are looked up from the build folder, so the program folder points there just
    // while they load and goes back to the test's folder afterwards.
    SetProgramFolder(TARNWICK_BUILD_DIR);
    FWindow.PreparePictures();
    FWindow.TakePictures(TResourceLibrary());
    SetProgramFolder(FFolder.Path());
    const QLabel* icon = FWindow.findChild<QLabel*>("imgInfo");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->pixmap().size(), QSize(16, 16));
}

TEST_F(MainWindow, ExtractsWhatIsSelected) {
    FWindow.OpenUMod(FArchive);
    const std::string out = FFolder / "out";
    // Extraction does not create a missing destination but reports it, so the folder is made
    // first.
    fs::create_directories(out);
    FWindow.SetDestination(out, false);
    ClickNode("System");
    ClickRowNamed("A.u");
    ClickRow(2, Qt::ControlModifier);
    const TExtractRequest files = FWindow.ExtractRequestFor(emFiles);
    ASSERT_EQ(files.SelectedRows.size(), 2u);
    EXPECT_EQ(files.SelectedRows[1].Name, "C.OGG");
    FWindow.actExtract->trigger();
    // C.OGG is stored under "System" but lands in the "SYSTEM" folder made for A.u: folders
    // differing only in case are not created twice.
    EXPECT_EQ(TreeListing(out), "SYSTEM/\nSYSTEM/A.u\nSYSTEM/C.OGG\n");
    EXPECT_FALSE(FWindow.Panel3->isVisible());
}

// Names that still begin with a backslash once the first is dropped show no
// folder; their rows still extract, and preview, their own entries.
TEST_F(MainWindow, EveryListedRowExtractsItsEntry) {
    const std::string odd = FFolder / "Odd.umod";
    // With the C++ escapes resolved, the names start with two backslashes and with a space and a
    // backslash. Less its first character, each still begins with a backslash.
    TUmodWriter().Add("\\\\x.y", "x").Add(" \\y.ogg", "y").Add("Top.txt", "t").Save(odd);
    FWindow.OpenUMod(odd);
    const std::string out = FFolder / "out";
    fs::create_directories(out);
    FWindow.SetDestination(out, false);
    ClickNode("Odd.umod");
    EXPECT_THAT(Rows(), ElementsAre("Top.txt||1 Byte", "x.y||1 Byte", "y.ogg||1 Byte"));
    ClickRowNamed("y.ogg");
    // The row is the third in the list but the second entry in the archive, so a lookup by row or
    // by folder would give another index.
    EXPECT_EQ(FWindow.MusicEntryIndex(), 1);
    // Extends the selection from y.ogg up to the first row, so that every row is extracted at
    // once.
    ClickRow(0, Qt::ShiftModifier);
    FWindow.actExtract->trigger();
    EXPECT_EQ(TreeListing(out), "Top.txt\nx.y\ny.ogg\n");
}

// One entry of 70,000 backslashes is 70,000 nested folders without names.
TEST_F(MainWindow, ShowsAndFreesFoldersOfAnyDepth) {
    const std::string deep = FFolder / "Deep.umod";
    TUmodWriter().Add(std::string(70000, '\\'), "").Save(deep);
    ASSERT_TRUE(FWindow.OpenUMod(deep));
    // Paints at once, so that drawing the tree is put to the test at this depth too.
    FWindow.repaint();
    int depth = 0;
    // Walks down as long as there is exactly one child. The walk is a loop, as recursion this deep
    // could exhaust the stack.
    for (QTreeWidgetItem* item = FWindow.FolderTree->topLevelItem(0); item->childCount() == 1; item = item->child(0))
        ++depth;
    EXPECT_EQ(depth, 70000);
    // Opening another archive frees the deep tree while the window lives. Opening the deep one
    // again leaves a second tree for the window's destructor to free.
    ASSERT_TRUE(FWindow.OpenUMod(FArchive));
    EXPECT_NE(Node("Pack.umod"), nullptr);
    ASSERT_TRUE(FWindow.OpenUMod(deep));
}

// An empty destination is a folder that does not exist like any other.
TEST_F(MainWindow, AMissingOrEmptyDestinationGivesTheLanguagesMessage) {
    fs::create_directories(FFolder / "Languages");
    WriteBytes(FFolder / "Languages/Test.lng", "[SomeStuff]\r\n9=No such folder.\r\n28=Close\r\n34=Problem\r\n");
    // The language file must be written before this call, which is to find it.
    FContext.SetLanguage("Test");
    FWindow.OpenUMod(FArchive);
    for (const std::string& destination : {FFolder / "missing", std::string()}) {
        FWindow.SetDestination(destination, false);
        const TShownBox box = CloseMessageBoxOf([&] { FWindow.actExtractAll->trigger(); });
        EXPECT_EQ(box.Text, "No such folder.") << destination;
        EXPECT_EQ(box.Title, "Problem");
        EXPECT_THAT(box.Buttons, ElementsAre("Close"));
    }
    // The refusal must not leave the folder behind as a side effect.
    EXPECT_FALSE(PathExists(FFolder / "missing"));
}

// Entries that share their data could fill the disk; the window asks with
// the language's question and extracts only when the user says Yes.
TEST_F(MainWindow, AsksBeforeExtractingEntriesThatShareData) {
    fs::create_directories(FFolder / "Languages");
    WriteBytes(FFolder / "Languages/Test.lng",
               "[SomeStuff]\r\n14=Yes please\r\n15=No thanks\r\n33=Sure?\r\n45=They overlap. Go on?\r\n");
    FContext.SetLanguage("Test");
    TUmodWriter writer;
    writer.Add("A.txt", "shared").Add("B.txt", "");
    // B.txt is added empty and then pointed at the six bytes of A.txt, offset 0 and size 6, so
    // both entries cover the same data.
    writer.Entry(1).Offset = 0;
    writer.Entry(1).Size = 6;
    writer.Save(FFolder / "Overlap.umod");
    FWindow.OpenUMod(FFolder / "Overlap.umod");
    const std::string out = FFolder / "out";
    fs::create_directories(out);
    FWindow.SetDestination(out, false);

    const TShownBox question = CloseMessageBoxOf([&] { FWindow.actExtractAll->trigger(); }, QMessageBox::No);
    EXPECT_EQ(question.Text, "They overlap. Go on?");
    EXPECT_EQ(question.Title, "Sure?");
    // The order of a message box's buttons differs between platforms, so only their captions are
    // compared.
    EXPECT_THAT(question.Buttons, ::testing::UnorderedElementsAre("Yes please", "No thanks"));
    // After No the destination is still empty: the question comes before the first file is
    // written.
    EXPECT_EQ(TreeListing(out), "");

    CloseMessageBoxOf([&] { FWindow.actExtractAll->trigger(); }, QMessageBox::Yes);
    EXPECT_EQ(TreeListing(out), "A.txt\nB.txt\n");
    EXPECT_EQ(ReadBytes(out + "/B.txt"), "shared");
}

// One saved window and one screen with the frame expected of them. Inside is the window without
// its borders, Frame includes them, and no Frame means that the window stays as saved. An
// Available of zero size stands for no known screen.
struct PlacementCase {
    const char* What;
    TScreenRect Inside;
    TScreenRect Available;
    std::optional<TScreenRect> Frame;
};

// A frame of one pixel with a title bar of 25; windows at least 640 by 480.
const PlacementCase kPlacementCases[] = {
    {"fits: as saved", {120, 90, 780, 560}, {0, 0, 1920, 1050}, std::nullopt},
    {"on a screen left of the first", {-1200, 100, 700, 500}, {-1280, 0, 1280, 1024}, std::nullopt},
    {"saved on 1920x1080, opened on 1280x800", {100, 60, 1700, 950}, {0, 0, 1280, 800}, TScreenRect{0, 0, 1280, 800}},
    {"HWndPos=1500,850 on 1280x800", {1500, 850, 780, 560}, {0, 0, 1280, 800}, TScreenRect{498, 214, 782, 586}},
    {"title bar above the screen", {300, 10, 780, 560}, {0, 0, 1280, 800}, TScreenRect{299, 0, 782, 586}},
    {"QT_SCALE_FACTOR=2 on 1920x1080", {120, 90, 780, 560}, {0, 0, 960, 540}, TScreenRect{119, 0, 782, 540}},
    {"below the panel of a second screen", {2000, 5, 700, 500}, {1920, 30, 1280, 994}, TScreenRect{1999, 30, 702, 526}},
    {"a screen smaller than the window can be", {40, 40, 780, 560}, {0, 0, 600, 400}, TScreenRect{0, 0, 642, 506}},
    {"no screen known", {5000, 5000, 780, 560}, {0, 0, 0, 0}, std::nullopt},
};

// Traced for {1500, 850, 780, 560} on 1280 by 800: the borders make it 782 by 586, and it is moved
// to 1280 - 782 = 498 and 800 - 586 = 214. On 600 by 400 the minimum wins: the frame stays 642 by
// 506 at the corner and reaches past the screen.
TEST(WindowPlacement, KeepsWhatFitsAndMovesAndShrinksTheRestIntoTheScreen) {
    for (const PlacementCase& c : kPlacementCases)
        EXPECT_EQ(FittedFrame(c.Inside, {1, 25, 1, 1}, c.Available, 640, 480), c.Frame) << c.What;
}

// On the test display's screen, settings from a far larger one.
TEST(WindowPlacement, TheWindowOpensWhollyOnItsScreen) {
    TTestFolder folder;
    SetProgramFolder(folder.Path());
    TProgramContext context;
    WriteBytes(folder / "Tarnwick.ini", "[Main]\r\nbNoManifest=False\r\nbLogFile=False\r\nHWndSize=1700,950\r\n"
                                        "HWndPos=1500,850\r\nStdExtract=False\r\nShell=False\r\n");
    TfrmMain window(context);
    window.show();
    const QRect area = window.screen()->availableGeometry();
    // The window system may place the window only some time after show(), so the check is repeated
    // for up to two seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return area.contains(window.frameGeometry()); }, 2000))
        << window.frameGeometry().x() << "," << window.frameGeometry().y() << " " << window.frameGeometry().width()
        << "x" << window.frameGeometry().height();
    EXPECT_GE(window.width(), 640);
    SetProgramFolder("");
}

}  // namespace
