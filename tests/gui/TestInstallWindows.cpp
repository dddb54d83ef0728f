// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "GuiHelpers.h"
#include "TestHelpers.h"
#include "app/mFunctions.h"
#include "app/mGraphics.h"
#include "browser/fMain.h"
#include "fixtures/FakeWine.h"
#include "fixtures/UmodWriter.h"
#include "install/fInstall.h"
#include "install/fUninstall.h"
#include "platform/ProfileFile.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using ::testing::ElementsAre;

namespace {

// LimeTransparent is expected to turn pure lime transparent; pure red fills the rest of the test
// picture, and FirstTextColumn skips exactly that shade.
const QColor kLime(0, 255, 0);
const QColor kRed(255, 0, 0);

// Chooses an item through the box's open list, as a user does.
void Choose(QComboBox* box, int index) {
    // The list must be open first, as visualRect gives a usable place only for a row that is laid
    // out. The click goes to the viewport, the part of an item view that takes mouse input.
    box->showPopup();
    QAbstractItemView* list = box->view();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(index, 0)).center());
}

QStringList Items(const QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
    return items;
}

// Two games and their setup programs, each recording into its own file.
class GameWindows : public ::testing::Test {
protected:
    void SetUp() override {
        // A record such as First.txt appears only when that game's program runs, so a test can
        // take its absence as proof that the program was not started.
        for (const char* game : {"First", "Second"})
            WriteRecordingProgram(FFolder / (std::string(game) + " Game/System/Setup.exe"), Record(game));
    }

    std::string Record(const std::string& game) const { return FFolder / (game + ".txt"); }
    std::string Folder(const std::string& game) const { return FFolder / (game + " Game"); }

    // Stays first: the initializers of FPrefix and of the path members in the derived fixtures
    // read it, and members are built in the order of declaration.
    TTestFolder FFolder;
    TScopedEnvironment FPrefix{"WINEPREFIX", (FFolder / "prefix").c_str()};
    TProgramContext FContext;
};

class InstallDialog : public GameWindows {
protected:
    // The lambda reads FArchive through `this` at each call, which lets it name a member declared
    // after the dialog; it may run only once the fixture is built.
    TfrmInstall FDialog{FContext, [this] { return FArchive; }};
    const std::string FArchive = FFolder / "My Mods/Big \"Pack\".umod";
};

TEST_F(InstallDialog, WithoutGamesInstallStaysDisabled) {
    FDialog.show();
    EXPECT_EQ(FDialog.GameListBox->count(), 0);
    EXPECT_FALSE(FDialog.Button2->isEnabled());
}

TEST_F(InstallDialog, InstallsIntoTheGameAtTheChosenPositionAndCloses) {
    // Both games bear the name "Game", so only the position tells them apart. Index 1 must start
    // Second's program; a lookup by name would find First.
    FContext.Games.AddGame("Game", Folder("First"));
    FContext.Games.AddGame("Game", Folder("Second"));
    FDialog.show();
    EXPECT_EQ(Items(FDialog.GameListBox), QStringList({"Game", "Game"}));
    EXPECT_EQ(FDialog.GameListBox->currentIndex(), -1);
    Choose(FDialog.GameListBox, 1);
    EXPECT_TRUE(FDialog.Button2->isEnabled());
    QTest::mouseClick(FDialog.Button2, Qt::LeftButton);
    // The program's own path, the command, the archive and the environment variable, one line
    // each. The archive's name holds a space and quotation marks and must arrive unchanged as one
    // argument.
    EXPECT_THAT(LinesWrittenBy(Record("Second")),
                ElementsAre(Folder("Second") + "/System/Setup.exe", "install", FArchive,
                            "WINEPREFIX=" + FFolder / "prefix"));
    EXPECT_FALSE(PathExists(Record("First")));
    EXPECT_FALSE(FDialog.isVisible());
    EXPECT_FALSE(FDialog.Button2->isEnabled());
}

// Closing with btnClose leaves Button2 enabled, while the next showing sets the choice back to -1.
// A click with no game chosen must start no program but still close the window and disable the
// button.
TEST_F(InstallDialog, TheInstallButtonKeepsItsStateAcrossShowings) {
    FContext.Games.AddGame("Game", Folder("First"));
    FDialog.show();
    Choose(FDialog.GameListBox, 0);
    QTest::mouseClick(FDialog.btnClose, Qt::LeftButton);
    EXPECT_FALSE(FDialog.isVisible());

    FDialog.show();
    EXPECT_EQ(FDialog.GameListBox->currentIndex(), -1);
    EXPECT_TRUE(FDialog.Button2->isEnabled());
    QTest::mouseClick(FDialog.Button2, Qt::LeftButton);  // nothing chosen: nothing starts
    EXPECT_FALSE(FDialog.isVisible());
    EXPECT_FALSE(FDialog.Button2->isEnabled());
    EXPECT_FALSE(PathExists(Record("First")));
}

// The first column, from `from` on, whose pixels in the rows `rows` are
// neither `background` nor the picture's red; -1 when there is none.
int FirstTextColumn(const QImage& image, int from, std::pair<int, int> rows, QRgb background) {
    // Goes column by column from the left, so the first hit is the text's left edge. The
    // comparison is exact: a blended shade at a smoothed letter's edge already counts as text.
    for (int x = from; x < image.width(); ++x)
        for (int y = rows.first; y <= rows.second; ++y)
            if (image.pixel(x, y) != background && image.pixel(x, y) != kRed.rgb()) return x;
    return -1;
}

TEST_F(InstallDialog, DrawsThePictureAtTheTopLeftAndTheName20PixelsFromTheBoxsEdge) {
    // The picture is red but for column 0, which is lime: that column must let the background
    // through, while columns 1 to 15 stay red.
    QPixmap picture(16, 16);
    picture.fill(kRed);
    QImage withLime = picture.toImage();
    for (int y = 0; y < 16; ++y) withLime.setPixelColor(0, y, kLime);
    FDialog.Image2->setPixmap(LimeTransparent(QPixmap::fromImage(withLime)));
    FContext.Games.AddGame("HHH", Folder("First"));
    FDialog.show();
    FDialog.Button2->setFocus();
    Choose(FDialog.GameListBox, 0);
    // Choosing can bring the focus back to the box, and a style may draw a focused box with a
    // frame or highlight, whose pixels would be taken for text.
    FDialog.Button2->setFocus();

    const QImage box = FDialog.GameListBox->grab().toImage();
    QStyleOptionComboBox option;
    option.initFrom(FDialog.GameListBox);
    const QRect edit = FDialog.GameListBox->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                                    QStyle::SC_ComboBoxEditField, FDialog.GameListBox);
    // Sampled at the right end of the edit field, half-way down, where the short name "HHH" does
    // not reach.
    const QRgb background = box.pixel(edit.right() - 1, edit.center().y());
    // The picture starts at the field's corner: offset (1, 1) is red, offset (0, 1) was lime and
    // shows the background, and offset (15, 15) is the last pixel of the 16 by 16 picture.
    EXPECT_EQ(box.pixelColor(edit.left() + 1, edit.top() + 1), kRed);
    EXPECT_EQ(box.pixel(edit.left(), edit.top() + 1), background);  // lime is transparent
    EXPECT_EQ(box.pixelColor(edit.left() + 15, edit.top() + 15), kRed);
    // Starts just past the picture. The result counts from the left edge of the box, not of the
    // field, and 20 to 22 allows for the blank a font leaves before a letter; -1 fails as well.
    const int text = FirstTextColumn(box, edit.left() + 16, {edit.top(), edit.bottom()}, background);
    EXPECT_GE(text, 20);
    EXPECT_LE(text, 22);

    FDialog.GameListBox->showPopup();
    QAbstractItemView* list = FDialog.GameListBox->view();
    const QRect row = list->visualRect(list->model()->index(0, 0));
    EXPECT_EQ(row.height(), 16);
    const QImage items = list->viewport()->grab().toImage();
    EXPECT_EQ(items.pixelColor(row.left() + 1, row.top() + 1), kRed);
    const int listText = FirstTextColumn(items, row.left() + 16, {row.top(), row.bottom()},
                                         items.pixel(row.right() - 1, row.center().y()));
    // The list has coordinates of its own, so both points are turned into screen positions first.
    // Text at column 19 of a viewport that begins one pixel right of the box's edge gives 20.
    const int fromBoxEdge = list->viewport()->mapToGlobal(QPoint(listText, 0)).x() -
                            FDialog.GameListBox->mapToGlobal(QPoint(0, 0)).x();
    EXPECT_GE(fromBoxEdge, 20);
    EXPECT_LE(fromBoxEdge, 22);
    FDialog.GameListBox->hidePopup();
}

class UninstallDialog : public GameWindows {
protected:
    // The override replaces the base SetUp, which must be called by hand or the recording programs
    // would be missing. The dialog already exists here and gets its pictures after construction.
    void SetUp() override {
        GameWindows::SetUp();
        SetProgramFolder(TARNWICK_BUILD_DIR);
        FContext.SetLanguage("English");
        FDialog.TakePictures(TResourceLibrary());
    }
    void TearDown() override {
        // The program folder is state outside the fixture, so it is reset lest the next test
        // inherit the build folder.
        SetProgramFolder("");
        GameWindows::TearDown();
    }
    void WriteManifest(const std::string& game, const std::string& text) {
        WriteBytes(Folder(game) + "/System/Manifest.ini", text);
    }
    QStringList Rows() const {
        QStringList rows;
        for (int i = 0; i < FDialog.lstMods->topLevelItemCount(); ++i) rows << FDialog.lstMods->topLevelItem(i)->text(0);
        return rows;
    }
    void SelectRow(int row) {
        QTreeWidget* list = FDialog.lstMods;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(row)).center());
    }

    TfrmUninstall FDialog{FContext};
};

TEST_F(UninstallDialog, ListsTheProductsOfTheFirstGameOfTheChosenNameInFileOrder) {
    // The blanks and the tab must be gone from the list, so entries 0 and 1 both read "Game".
    // Entry 1 belongs to Second, which has no manifest here, yet First's products are expected:
    // the dialog goes by name and takes the first match, unlike the install dialog.
    FContext.Games.AddGame(" Game\t", " " + Folder("First") + " ");
    FContext.Games.AddGame("Game", Folder("Second"));
    FContext.Games.AddGame("Other", FFolder / "no manifest");
    // Groups count in whatever section they stand, and GameOne is listed although it is the master
    // product. The keys "group" and "Group " do not match, so Lower and Spaced are left out. The
    // value ends at the next equals sign: "Group=A=B" gives "A".
    WriteManifest("First", "[Setup]\r\nMasterProduct=GameOne\r\nGroup=SetupGroup\r\nGroup=GameOne\r\n"
                           "group=Lower\r\nGroup =Spaced\r\n[MyMod]\r\nGroup=MyMod\r\nGroup=A=B\r\n");
    FDialog.show();
    EXPECT_EQ(Items(FDialog.cmbGames), QStringList({"Game", "Game", "Other"}));
    EXPECT_EQ(FDialog.cmbGames->currentText(), "");
    EXPECT_FALSE(FDialog.btnDeinstall->isEnabled());

    Choose(FDialog.cmbGames, 1);
    EXPECT_EQ(Rows(), QStringList({"SetupGroup", "GameOne", "MyMod", "A"}));
    EXPECT_FALSE(FDialog.lstMods->topLevelItem(3)->icon(0).isNull());

    Choose(FDialog.cmbGames, 2);  // no manifest: an empty list, no message
    EXPECT_EQ(Rows(), QStringList());
}

TEST_F(UninstallDialog, HandsTheSelectedProductToTheSetupProgramAndCloses) {
    FContext.Games.AddGame("Game", Folder("First"));
    FContext.Games.AddGame("Second", Folder("Second"));
    // The manifest has a blank after "My Mod"; the setup program must get the name without it.
    WriteManifest("First", "[Setup]\nMasterProduct=GameOne\nGroup=My Mod \n");
    WriteManifest("Second", "[Setup]\nMasterProduct=Two\nGroup=Other\n");
    FDialog.show();
    Choose(FDialog.cmbGames, 0);
    SelectRow(0);
    EXPECT_TRUE(FDialog.btnDeinstall->isEnabled());
    FDialog.lstMods->clearSelection();  // losing the selection changes nothing
    EXPECT_TRUE(FDialog.btnDeinstall->isEnabled());

    Choose(FDialog.cmbGames, 1);  // another game: chosen again before the button works
    EXPECT_FALSE(FDialog.btnDeinstall->isEnabled());
    Choose(FDialog.cmbGames, 0);
    SelectRow(0);
    QTest::mouseClick(FDialog.btnDeinstall, Qt::LeftButton);
    EXPECT_THAT(LinesWrittenBy(Record("First")),
                ElementsAre(Folder("First") + "/System/Setup.exe", "uninstall", "My Mod",
                            "WINEPREFIX=" + FFolder / "prefix"));
    EXPECT_FALSE(FDialog.isVisible());

    FDialog.show();  // the next showing starts over
    EXPECT_EQ(Rows(), QStringList());
    EXPECT_FALSE(FDialog.btnDeinstall->isEnabled());
}

TEST_F(UninstallDialog, AManifestInTheWrongFormGivesTheMessageAndAnEmptyList) {
    FContext.Games.AddGame("Game", Folder("First"));
    FContext.Games.AddGame("Short", Folder("Second"));
    // In the first manifest a line stands before [Setup]; in the second nothing follows [Setup].
    // Both give the same message, whereas a missing manifest gives none.
    WriteManifest("First", "MasterProduct=GameOne\r\n[Setup]\r\nGroup=MyMod\r\n");
    WriteManifest("Second", "[Setup]\r\n");
    FDialog.show();
    for (int game : {0, 1}) {
        const TShownBox box = CloseMessageBoxOf([&] { Choose(FDialog.cmbGames, game); });
        EXPECT_EQ(box.Text, "The game's System\\Manifest.ini is not in the expected form.");
        EXPECT_EQ(box.Icon, QMessageBox::Critical);
        EXPECT_EQ(box.Buttons, QStringList({"OK"}));
        EXPECT_EQ(Rows(), QStringList());
    }
}

TEST_F(UninstallDialog, TypingIntoTheGamesBoxChangesNothing) {
    FContext.Games.AddGame("Game", Folder("First"));
    FDialog.show();
    // The box has a line editor, yet keys must alter neither an empty box nor one that shows a
    // chosen game.
    QTest::keyClicks(FDialog.cmbGames->lineEdit(), "Game");
    EXPECT_EQ(FDialog.cmbGames->currentText(), "");
    Choose(FDialog.cmbGames, 0);
    QTest::keyClick(FDialog.cmbGames->lineEdit(), Qt::Key_Backspace);
    QTest::keyClicks(FDialog.cmbGames->lineEdit(), "x");
    EXPECT_EQ(FDialog.cmbGames->currentText(), "Game");
}

TEST_F(UninstallDialog, FindsAWindowsFolderThroughTheGamesPrefix) {
    const std::string prefix = MakeWinePrefix(FFolder / "proton/pfx", {});
    fs::create_directories(prefix + "/drive_c/UT2004/System");
    WriteBytes(prefix + "/drive_c/UT2004/System/Manifest.ini", "[Setup]\nMasterProduct=UT2004\nGroup=Bonus Pack\n");
    // Game0 holds the name, the Windows folder and the game's own Wine prefix. C: stands for
    // drive_c, so C:\UT2004 leads to drive_c/UT2004 below that prefix. The fixture's WINEPREFIX
    // names another folder, which has no such manifest.
    WriteBytes(FFolder / "settings.ini", "[InstalledGames]\r\nNumGames=1\r\nGame0=UT2004|C:\\UT2004|" + prefix + "\r\n");
    FContext.Games.LoadGames(TProfileFile(FFolder / "settings.ini"));
    FDialog.show();
    Choose(FDialog.cmbGames, 0);
    EXPECT_EQ(Rows(), QStringList({"Bonus Pack"}));
}

// A native game: no setup program, so both windows do the work themselves.
class NativeWindows : public UninstallDialog {
protected:
    // FDialog and FInstall share FContext, so one AddGame puts the game into both windows at index
    // 0. Its manifest gives version 469, against which an archive's requirement is measured.
    void SetUp() override {
        UninstallDialog::SetUp();
        fs::create_directories(FNative + "/System");
        WriteBytes(FNative + "/System/Manifest.ini",
                   "[Setup]\r\nMasterProduct=UnrealTournament\r\nGroup=UnrealTournament\r\n"
                   "[UnrealTournament]\r\nVersion=469\r\n");
        FContext.Games.AddGame("Native", FNative);
    }
    // Requires points to the section [Needs] and Group to [Files], whose entry names the second
    // archive member. Each call saves to the same path, so the last one decides what Install gets.
    void WriteArchive(const std::string& requiredVersion) {
        TUmodWriter writer;
        writer.Add("System\\Manifest.ini",
                   ManifestText({"[Setup]", "Product=MyMod", "Requires=Needs", "Group=Files", "[Needs]",
                                 "Product=UnrealTournament", "Version=" + requiredVersion, "[Files]",
                                 "File=(Src=System\\MyMod.u)"}));
        writer.Add("System\\MyMod.u", "mod");
        writer.Save(FArchive);
    }
    TShownBox Install() {
        FInstall.show();
        Choose(FInstall.GameListBox, 0);
        return CloseMessageBoxOf([&] { QTest::mouseClick(FInstall.Button2, Qt::LeftButton); });
    }

    const std::string FNative = FFolder / "Native Game";
    const std::string FArchive = FFolder / "mod.umod";
    TfrmInstall FInstall{FContext, [this] { return FArchive; }};
};

TEST_F(NativeWindows, InstallAndRemoveWithoutASetupProgramAndSaySo) {
    // 436 is below the game's 469, so the requirement is met.
    WriteArchive("436");
    const TShownBox installed = Install();
    EXPECT_EQ(installed.Text, "\"MyMod\" was installed.");
    EXPECT_EQ(installed.Icon, QMessageBox::Information);
    EXPECT_EQ(ReadBytes(FNative + "/System/MyMod.u"), "mod");
    EXPECT_FALSE(FInstall.isVisible());

    FDialog.show();
    Choose(FDialog.cmbGames, 0);
    // The rows come from the game's manifest, so MyMod in row 1 shows that the installation
    // entered it there.
    EXPECT_EQ(Rows(), QStringList({"UnrealTournament", "MyMod"}));
    SelectRow(1);
    const TShownBox removed = CloseMessageBoxOf([&] { QTest::mouseClick(FDialog.btnDeinstall, Qt::LeftButton); });
    EXPECT_EQ(removed.Text, "\"MyMod\" was removed.");
    EXPECT_FALSE(PathExists(FNative + "/System/MyMod.u"));
    EXPECT_FALSE(FDialog.isVisible());
}

TEST_F(NativeWindows, SpeakTheLanguageChosen) {
    FContext.SetLanguage("German");
    // 500 is above 469, so this installation is refused; the same window must then accept the
    // second archive.
    WriteArchive("500");
    EXPECT_EQ(Install().Text, "Diese Installation benötigt „UnrealTournament“ in Version 500 oder neuer; das Spiel "
                              "hat Version 469.");
    WriteArchive("436");
    EXPECT_EQ(Install().Text, "„MyMod“ wurde installiert.");
}

// Without a setup program, the uninstaller is the only way to remove what
// the window installed: its command is on the Tools menu.
TEST(MainWindowMenu, ShowsTheUninstallerTool) {
    TProgramContext context;
    TfrmMain main(context);
    QStringList shown;
    // The menu is found by its caption with the access key mark. An action's isVisible is a
    // setting of its own, so the window need not be shown.
    for (const QAction* menu : main.menuBar()->actions())
        if (menu->text() == "&Tools")
            for (const QAction* item : menu->menu()->actions())
                if (item->isVisible() && !item->isSeparator()) shown << item->text();
    EXPECT_EQ(shown, QStringList({"&Install UMod", "&Uninstaller Tool"}));
}

TEST_F(NativeWindows, AnUnmetRequirementIsShownAndChangesNothing) {
    WriteArchive("500");
    const TShownBox refused = Install();
    EXPECT_EQ(refused.Text,
              "This installation requires \"UnrealTournament\" version 500 or later; the game has version 469.");
    EXPECT_EQ(refused.Icon, QMessageBox::Critical);
    EXPECT_FALSE(PathExists(FNative + "/System/MyMod.u"));
}

}  // namespace
