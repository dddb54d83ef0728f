// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "GuiHelpers.h"
#include "TestHelpers.h"
#include "app/mFunctions.h"
#include "browser/mTree.h"
#include "controls/TextView.h"
#include "fixtures/BmpWriter.h"
#include "fixtures/UmodWriter.h"
#include "umod/ut_umods.h"
#include "viewers/fPreview.h"
#include "viewers/fUModInfo.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QTextLayout>
#include <QTimer>
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Accepts the next folder dialog with `folder` chosen, as the user would.
void ChooseFolderInNextDialog(const QString& folder) {
    // The click that opens the dialog blocks until the dialog closes, so this has to be called
    // before it. The timer then fires inside the dialog's event loop.
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, folder] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        // No modal window yet, or one of another kind: the timer tries again 10 ms later.
        if (!dialog) return;
        dialog->setDirectory(folder);
        dialog->selectFile(folder);
        // accept() is protected in QFileDialog but public in QDialog, hence the cast. As it is
        // virtual, the call still runs the file dialog's version.
        static_cast<QDialog*>(dialog)->accept();  // the file dialog's own check of the choice
        if (dialog->isVisible()) dialog->reject();  // a refused choice fails the test, never hangs it
        // The timer is deleted later and not at once, because this code runs inside its own
        // signal.
        poll->deleteLater();
    });
    poll->start(10);
}

class Preview : public ::testing::Test {
protected:
    void Open(const TUmodWriter& writer) {
        writer.Save(FFolder / "Pack.umod");
        FArchive.Open(FFolder / "Pack.umod");
        // The names are string views and own no text, so they are collected again whenever an
        // archive is opened.
        FNames = EntryNames(FArchive);
    }
    // Shows a row as the file list has it and waits until all its text is in.
    QString Show(const std::string& name, const std::string& folder) {
        // The row is set before show(), because the window asks for its subject through the
        // callback to Subject() and has to find the new row there.
        FRow = {name, folder};
        FWindow.show();
        while (FWindow.Loading()) QCoreApplication::processEvents();
        return FWindow.SynMemo1->Text();
    }
    // Hands out pointers to members of the fixture and builds the subject anew for each request,
    // so it follows whatever Show stored last.
    TPreviewSubject Subject() {
        TPreviewSubject subject;
        subject.Archive = &FArchive;
        subject.EntryNames = &FNames;
        subject.HasRow = true;
        subject.Name = FRow.first;
        subject.Folder = FRow.second;
        return subject;
    }
    // The formats the highlighter gave a line, as "start+length:colour" with
    // b for bold and i for italic.
    QStringList Colours(int line) {
        // Lines get their formats when they are drawn, so the view is drawn before the formats are
        // read. A range from 0 with 7 characters in bold black reads "0+7:#000000b".
        ColourNow();
        QStringList colours;
        for (const QTextLayout::FormatRange& range : FWindow.SynMemo1->LineFormats(line))
            colours << QString("%1+%2:%3%4%5")
                           .arg(range.start)
                           .arg(range.length)
                           .arg(range.format.foreground().color().name())
                           .arg(range.format.fontWeight() == QFont::Bold ? "b" : "")
                           .arg(range.format.fontItalic() ? "i" : "");
        return colours;
    }
    // Draws the view now, which lays out and colours the lines in view.
    void ColourNow() {
        QCoreApplication::processEvents();
        // repaint() draws immediately, while update() would only queue the drawing and the formats
        // could be read too early.
        FWindow.SynMemo1->viewport()->repaint();
    }

    TTestFolder FFolder;
    TUMOD FArchive;
    std::vector<std::string_view> FNames;
    std::pair<std::string, std::string> FRow;
    // Declared last and so destroyed first: its callback reads the archive, the names and the row
    // above.
    TfrmPreview FWindow{[this] { return Subject(); }};
};

TEST_F(Preview, ShowsTheEntryOfTheRowWhereverItLies) {
    TUmodWriter writer;
    writer.Add("ReadMe.txt", "top line\r\nsecond");
    // The length is given because a plain literal would end at the null. 17 bytes are 12 of text,
    // the null and the four characters "hidd"; the preview stops before the null.
    writer.Add("System\\Stop.ini", std::string("[A]\r\nKey=1\r\n\0hidden", 17));
    writer.Add("\\Lead\\Slash.txt", "stored with a leading backslash\n");
    // Two entries whose paths differ only in case. Both spellings in the table below expect the
    // text of the later one.
    writer.Add("Docs\\Case.txt", "lower index");
    writer.Add("DOCS\\CASE.TXT", "higher index");
    Open(writer);
    const struct {
        std::string Name, Folder;
        QString Text;
    } rows[] = {
        {"ReadMe.txt", "", "top line\nsecond"},
        {" ReadMe.txt ", " ", "top line\nsecond"},
        {"Stop.ini", "System", "[A]\nKey=1"},
        {"Slash.txt", "Lead", "stored with a leading backslash"},
        {"Case.txt", "Docs", "higher index"},
        {"CASE.TXT", "DOCS", "higher index"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(Show(row.Name, row.Folder), row.Text) << row.Name;
        EXPECT_EQ(FWindow.cxBvLabel1->text(), QString::fromStdString(row.Name));
        // Hidden after each row, so the next one goes through a fresh show() and loads its own
        // text.
        FWindow.hide();
    }
}

TEST_F(Preview, WordWrapCarriesOverToTheNextPreview) {
    Open(TUmodWriter().Add("A.txt", std::string(500, 'a')).Add("B.txt", "b"));
    Show("A.txt", "");
    EXPECT_FALSE(FWindow.SynMemo1->WordWrap());
    // click() goes through the check box as a user would, so the view must follow its signal. The
    // state then has to survive hiding and another entry.
    FWindow.CheckBox1->click();
    FWindow.hide();
    Show("B.txt", "");
    EXPECT_TRUE(FWindow.CheckBox1->isChecked());
    EXPECT_TRUE(FWindow.SynMemo1->WordWrap());
}

TEST_F(Preview, SavesIntoTheChosenFolderWhateverTheEntrysFolder) {
    Open(TUmodWriter().Add("Maps\\Docs\\ReadMe.txt", "one\ntwo\x80"));
    fs::create_directory(FFolder / "Saved");
    Show("ReadMe.txt", "Maps\\Docs");
    // Set up before the click, which does not return until the folder dialog has closed.
    ChooseFolderInNextDialog(QString::fromStdString(FFolder / "Saved"));
    FWindow.Button1->click();
    EXPECT_EQ(TreeListing(FFolder / "Saved"), "ReadMe.txt\n");
    // The file gets CR LF line ends, also after the last line, where the entry had none. The byte
    // 80 is written as it was and not converted.
    EXPECT_EQ(ReadBytes(FFolder / "Saved/ReadMe.txt"), "one\r\ntwo\x80\r\n");
}

TEST_F(Preview, ARefusedSaveShowsItsErrorAndTheWindowStaysOpen) {
    Open(TUmodWriter().Add("ReadMe.txt", "text"));
    fs::create_directories(FFolder / "Saved/ReadMe.txt");  // a folder where the file would go
    Show("ReadMe.txt", "");
    ChooseFolderInNextDialog(QString::fromStdString(FFolder / "Saved"));
    const TShownBox box = CloseMessageBoxOf([&] { FWindow.Button1->click(); });
    EXPECT_EQ(box.Title, "Tarnwick");
    EXPECT_THAT(box.Text.toStdString(), HasSubstr("ReadMe.txt"));
    EXPECT_TRUE(FWindow.isVisible());
    // The folder in the way is still a folder, so the failed save neither removed nor replaced it.
    EXPECT_TRUE(fs::is_directory(FFolder / "Saved/ReadMe.txt"));
}

TEST_F(Preview, ColoursIniTokensWithTheirColours) {
    Open(TUmodWriter().Add("A.ini", "[Setup]\r\n; note\r\nSpeed=1.5 \"q\"\r\nplain key\r\n"));
    Show("A.ini", "");
    // "[Setup]" has seven characters, coloured as one bold range from column 0.
    EXPECT_THAT(Colours(0), ElementsAre("0+7:#000000b"));
    EXPECT_THAT(Colours(1), ElementsAre("0+6:#008000i"));
    // The key "Speed" fills columns 0 to 4 and gets no format. The equals sign is at 5, and the
    // value 1.5 "q" runs from 6 for seven characters.
    EXPECT_THAT(Colours(2), ElementsAre("5+1:#000000", "6+7:#0000ff"));  // the value's tokens, all blue
    // Without an equals sign the line is no key with a value, so it gets no format at all.
    EXPECT_THAT(Colours(3), ElementsAre());
}

// A text of many lines: only the lines that come into view are coloured,
// and the gutter grows to the digits of the last line number.
TEST_F(Preview, ColoursOnlyTheLinesInView) {
    std::string text;
    for (int line = 1; line <= 20000; ++line)
        text += "Key" + std::to_string(line) + "=" + std::to_string(line) + "\r\n";
    Open(TUmodWriter().Add("Big.ini", text).Add("Small.ini", "a=1"));
    FWindow.resize(692, 528);
    Show("Small.ini", "");
    // The width for a text of one line, as the measure to compare with; the number 20000 needs
    // five digits.
    const int threeDigits = FWindow.SynMemo1->GutterWidth();
    FWindow.hide();
    Show("Big.ini", "");
    // The line end after the last key does not count as the start of another, empty line.
    EXPECT_EQ(FWindow.SynMemo1->LineCount(), 20000);
    EXPECT_GT(FWindow.SynMemo1->GutterWidth(), threeDigits);
    EXPECT_FALSE(Colours(0).isEmpty());
    EXPECT_TRUE(Colours(15000).isEmpty());
    QScrollBar* scroll = FWindow.SynMemo1->verticalScrollBar();
    scroll->setValue(scroll->maximum());
    EXPECT_FALSE(Colours(19999).isEmpty());
    // The jump to the end passed over this line, and lines that were skipped must stay uncoloured.
    EXPECT_TRUE(Colours(15000).isEmpty());
}

// With word wrap on, a long line takes rows on the screen, which the view
// scrolls through before it reaches the next line.
TEST_F(Preview, WrappedLinesAreScrolledRowByRow) {
    std::string longLine;
    while (longLine.size() < 6000) longLine += "word" + std::to_string(longLine.size()) + " ";
    Open(TUmodWriter().Add("Long.txt", longLine + "\r\nsecond line\r\n"));
    FWindow.resize(692, 528);
    Show("Long.txt", "");
    FWindow.CheckBox1->setChecked(true);
    ColourNow();
    QTest::keyClick(FWindow.SynMemo1, Qt::Key_PageDown);
    EXPECT_EQ(FWindow.SynMemo1->FirstVisibleLine(), 0);
    // The limit of 50 pages ends the loop if the view never leaves the first line, so a fault
    // fails the test and does not hang it.
    for (int page = 0; page < 50 && FWindow.SynMemo1->FirstVisibleLine() == 0; ++page)
        QTest::keyClick(FWindow.SynMemo1, Qt::Key_PageDown);
    EXPECT_EQ(FWindow.SynMemo1->FirstVisibleLine(), 1);
    EXPECT_FALSE(FWindow.lblWrapNote->isVisible());
}

// A line too long to lay out at once is never wrapped; the window says why.
TEST_F(Preview, ATextWithAnOverlongLineStaysUnwrappedAndSaysWhy) {
    // The fixture sets no program folder, so the test sets it for its language file and clears it
    // again at the end.
    SetProgramFolder(FFolder.Path());
    fs::create_directories(FFolder / "Languages");
    WriteBytes(FFolder / "Languages/Test.lng", "[SomeStuff]\r\n100=Too long to wrap.\r\n");
    TProgramContext context;
    context.SetLanguage("Test");
    // The two entries lie on either side of the limit: one character above it wrapping is refused,
    // at exactly the limit it still works.
    Open(TUmodWriter()
             .Add("Wide.txt", std::string(TTextView::kLongestWrappedLine + 1, 'w') + "\r\nshort")
             .Add("Narrow.txt", std::string(TTextView::kLongestWrappedLine, 'n')));
    FWindow.CheckBox1->setChecked(true);
    Show("Wide.txt", "");
    EXPECT_TRUE(FWindow.SynMemo1->WrapRefused());
    EXPECT_TRUE(FWindow.lblWrapNote->isVisible());
    EXPECT_EQ(FWindow.lblWrapNote->text(), "Too long to wrap.");
    FWindow.hide();
    // Wrapping is refused for one text only. With the check box untouched, the next text is
    // wrapped and the note disappears.
    Show("Narrow.txt", "");
    EXPECT_FALSE(FWindow.SynMemo1->WrapRefused());
    EXPECT_FALSE(FWindow.lblWrapNote->isVisible());
    FWindow.hide();
    SetProgramFolder("");
}

// An unwrapped line too long to lay out at once is laid out a slice at a
// time, the slice following the view: dragged across the view at the line's
// end, the mouse selects the line's last characters. The whole line is still
// there to copy.
TEST_F(Preview, AVeryLongLineIsLaidOutASliceAtATime) {
    // The two characters "k=" and 20000 blocks of ten digits give 200002 characters, and "END"
    // makes it 200005.
    std::string line = "k=";
    while (line.size() < 200000) line += "0123456789";
    line += "END";
    Open(TUmodWriter().Add("Long.ini", line + "\r\nnext=1"));
    FWindow.resize(692, 528);
    Show("Long.ini", "");
    TTextView* view = FWindow.SynMemo1;
    view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum());
    ColourNow();
    // Half a line's height down is the middle of the first row, so the mouse hits the long line
    // and not the one below.
    const int y = QFontMetrics(view->font()).lineSpacing() / 2;
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, QPoint(2, y));
    QTest::mouseMove(view->viewport(), QPoint(view->viewport()->width() - 1, y));
    const QString selected = view->SelectedText();
    EXPECT_TRUE(selected.endsWith("789END")) << selected.toStdString();
    // The drag has to pick up a good part of the row. A handful of characters would mean that the
    // slice did not fill the view.
    EXPECT_GT(selected.size(), 40);
    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    // Selecting all covers the text outside the slice as well, with a single line feed between the
    // lines and none at the end.
    EXPECT_EQ(view->SelectedText(), QString::fromStdString(line + "\nnext=1"));
}

TEST_F(Preview, TheWholeTextCanBeSelectedAndCopied) {
    Open(TUmodWriter().Add("A.ini", "[A]\r\nKey=\xC3\xA9\r\n"));
    Show("A.ini", "");
    QTest::keyClick(FWindow.SynMemo1, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(FWindow.SynMemo1, Qt::Key_C, Qt::ControlModifier);
    // The two bytes C3 A9 are one character in UTF-8 and have to arrive as one. The line end
    // changes to a line feed, and the last one is dropped.
    EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8("[A]\nKey=\xC3\xA9"));
}

class Information : public ::testing::Test {
protected:
    void SetUp() override {
        SetProgramFolder(FFolder.Path());
        fs::create_directories(FFolder / "Languages");
        WriteBytes(FFolder / "Languages/Test.lng",
                   "[SomeStuff]\r\n35=Product\r\n36=Product URL\r\n37=Developer\r\n38=Developer URL\r\n"
                   "39=Version\r\n40=File name\r\n41=File size\r\n42=Entries\r\n");
        // The language file has to exist in the program folder by now, since its texts 35 to 42
        // are the captions of the eight rows.
        FContext.SetLanguage("Test");
    }
    void TearDown() override {
        SetProgramFolder("");
    }
    void Open(const TUmodWriter& writer, const std::string& name = "Pack.umod") {
        // FPath is kept because the window's callback passes it on beside the archive. A later
        // Open therefore changes what the same window shows next.
        FPath = FFolder / name;
        writer.Save(FPath);
        FArchive.Open(FPath);
    }
    // Joins caption and value of each row with a bar, so an empty value shows as "Product|" and a
    // whole table fits in one comparison.
    QStringList Rows() {
        QStringList rows;
        for (int row = 0; row < FWindow.ListView1->rowCount(); ++row)
            rows << FWindow.ListView1->item(row, 0)->text() + "|" + FWindow.ListView1->item(row, 1)->text();
        return rows;
    }
    // The colour at a point of the logo panel as drawn.
    QColor PanelColour(int x, int y) { return FWindow.FlatPanel1->grab().toImage().pixelColor(x, y); }
    // The manifest names the logo by its path inside the archive, and the entry is added under
    // that same path so that the window can find it.
    static TUmodWriter WithLogo(const std::string& logo) {
        TUmodWriter writer;
        writer.Add("System\\Manifest.int", ManifestText({"LocalProduct=Logo Pack", "Logo=Help\\Logo.bmp"}));
        writer.Add("Help\\Logo.bmp", logo);
        return writer;
    }

    TTestFolder FFolder;
    // Points temporary files at the test's own folder, and stands before the window so that it is
    // in force when the window is built.
    TScopedEnvironment FTmpdir{"TMPDIR", FFolder.Path().c_str()};
    TUMOD FArchive;
    std::string FPath;
    TProgramContext FContext;
    TfrmUModInfo FWindow{[this] { return TUModInfoSubject{&FArchive, FPath}; }};
};

// An archive of exactly `size` bytes, without manifest.
TUmodWriter ArchiveOfSize(size_t size) {
    TUmodWriter writer;
    writer.Add("Data\\Fill.bin", "");
    // Builds the archive once with an empty entry to learn what everything but the data takes,
    // then fills up the rest. The size must not be smaller than that empty archive, or the
    // unsigned difference would wrap round to a huge number.
    writer.Entry(0).Data.assign(size - writer.Build().size(), 'x');
    return writer;
}

TEST_F(Information, ShowsTheEightRowsOfAnArchiveWithoutManifest) {
    // The size is given in whole units of 1024 bytes, rounded down: 1023 bytes make 0, and the
    // 1048576 of the second archive make 1024.
    Open(ArchiveOfSize(1023), "Small.umod");
    FWindow.show();
    EXPECT_FALSE(FWindow.Image1->isVisible());
    EXPECT_EQ(FWindow.FlatPanel1->text(), "No installer logo available");
    EXPECT_THAT(Rows(), ElementsAre("Product|", "Product URL|", "Developer|", "Developer URL|", "Version|",
                                    "File name|Small.umod", "File size|0 KByte", "Entries|1"));
    FWindow.hide();
    Open(ArchiveOfSize(1048576), "Large.umod");
    FWindow.show();
    EXPECT_EQ(Rows()[6], "File size|1024 KByte");
}

TEST_F(Information, ASecondArchiveReplacesTheLogoAndTheRows) {
    Open(WithLogo(BitmapBytes(400, 100, 255, 0, 0)), "Big.umod");
    FWindow.show();
    ASSERT_TRUE(FWindow.Image1->isVisible());
    EXPECT_EQ(FWindow.Image1->pixmap().size(), QSize(400, 100));  // drawn unscaled, cut at the panel
    EXPECT_EQ(PanelColour(1, 1), QColor(255, 0, 0));
    // A point far from the first corner is still red, so the logo fills the panel this far and is
    // not shrunk or drawn in one corner.
    EXPECT_EQ(PanelColour(343, 82), QColor(255, 0, 0));
    EXPECT_EQ(Rows()[0], "Product|Logo Pack");
    FWindow.hide();

    Open(WithLogo(BitmapBytes(10, 10, 0, 0, 255)), "Small.umod");
    FWindow.show();
    EXPECT_EQ(PanelColour(1, 1), QColor(0, 0, 255));
    // The new logo covers only 10 by 10 pixels. The base colour at (20, 20) shows that nothing of
    // the larger red logo is left behind.
    EXPECT_EQ(PanelColour(20, 20), FWindow.palette().color(QPalette::Base));
    FWindow.hide();

    TUmodWriter noLogo;
    noLogo.Add("System\\Manifest.int", ManifestText({"LocalProduct=Plain Pack"}));
    Open(noLogo, "Plain.umod");
    FWindow.show();
    // Without a logo in the manifest the picture has to go, even though the same window has just
    // shown one.
    EXPECT_FALSE(FWindow.Image1->isVisible());
    EXPECT_THAT(Rows(), ElementsAre("Product|Plain Pack", "Product URL|", "Developer|", "Developer URL|",
                                    "Version|", "File name|Plain.umod", "File size|0 KByte", "Entries|1"));
}

TEST_F(Information, ABrokenLogoShowsItsErrorAndTheRows) {
    Open(WithLogo("BM not really a bitmap"));
    // Events are handled after show() inside the same call, so an error that is raised only from
    // the event loop is caught too.
    const TShownBox box = CloseMessageBoxOf([&] {
        FWindow.show();
        QCoreApplication::processEvents();
    });
    EXPECT_EQ(box.Title, "Tarnwick");
    EXPECT_THAT(box.Text.toStdString(), HasSubstr("not a valid Windows bitmap"));
    EXPECT_FALSE(FWindow.Image1->isVisible());
    // A logo that cannot be read costs only the picture: the rows are filled from the manifest all
    // the same.
    EXPECT_EQ(Rows().size(), 8);
    EXPECT_EQ(Rows()[0], "Product|Logo Pack");
}

// Rows of an earlier archive never stand beside the error of a later one.
TEST_F(Information, AnArchiveGoneSinceItOpenedShowsTheErrorAndNoOldRows) {
    Open(WithLogo(BitmapBytes(4, 4, 0, 0, 255)), "First.umod");
    FWindow.show();
    FWindow.hide();
    Open(TUmodWriter().Add("A.txt", "a"), "Gone.umod");
    // Removed after opening, so the window gets a path that was good when the archive was opened
    // and leads nowhere when it shows.
    fs::remove(FPath);
    const TShownBox box = CloseMessageBoxOf([&] { FWindow.show(); });
    EXPECT_THAT(box.Text.toStdString(), HasSubstr("Gone.umod"));
    EXPECT_FALSE(FWindow.Image1->isVisible());
    EXPECT_EQ(FWindow.ListView1->rowCount(), 0);
}

// Qt's reader takes what it can; the bitmaps it refuses are read by our own.
TEST_F(Information, ShowsLogosQtsReaderRefuses) {
    for (const TBmpCase& bitmap : BmpCases()) {
        const std::string bytes = bitmap.File.Bytes();
        // Cases that Qt can read are passed over, so those left show the work of the program's own
        // reader.
        if (!QImage::fromData(QByteArray::fromStdString(bytes), "BMP").isNull()) continue;
        SCOPED_TRACE(bitmap.Name);
        Open(WithLogo(bytes));
        FWindow.show();
        // Converted to a fixed format, so that pixel() can be compared with the expected value
        // whatever format the reader produced.
        const QImage shown = FWindow.Image1->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(shown.pixel(0, 0), bitmap.Pixels[0]);
        FWindow.hide();
    }
}

// The expected pixels of the bitmap cases, checked against Qt's own reader.
TEST(BitmapCases, AgreeWithQtsReader) {
    for (const TBmpCase& bitmap : BmpCases()) {
        // Cases marked as not agreeing are left out, because Qt's result is no measure for their
        // expected pixels.
        if (!bitmap.QtAgrees) continue;
        SCOPED_TRACE(bitmap.Name);
        const QImage image = QImage::fromData(QByteArray::fromStdString(bitmap.File.Bytes()), "BMP")
                                 .convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(image.isNull());
        std::vector<uint32_t> pixels;
        // Collected row by row from the top and from left to right, the order in which the
        // expected pixels are listed.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) pixels.push_back(image.pixel(x, y));
        EXPECT_EQ(pixels, bitmap.Pixels);
    }
}

}  // namespace
