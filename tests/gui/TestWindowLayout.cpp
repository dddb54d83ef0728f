// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Every window as laid out in every shipped language: its texts whole where
// they are placed (cut with an ellipsis only where a value is too long on
// purpose), and Tab going through it in reading order.
#include "GuiHelpers.h"
#include "TestHelpers.h"
#include "app/fSplash.h"
#include "app/mFunctions.h"
#include "app/mLanguageApply.h"
#include "app/mStartup.h"
#include "audio/fPlayer.h"
#include "browser/fMain.h"
#include "controls/ElidedLabel.h"
#include "controls/TextFit.h"
#include "fixtures/UmodWriter.h"
#include "install/fInstall.h"
#include "install/fUninstall.h"
#include "options/fOptions.h"
#include "platform/ProfileFile.h"
#include "umod/ut_umods.h"
#include "viewers/fPreview.h"
#include "viewers/fUModInfo.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QToolButton>
#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

const char* const kLanguages[] = {"English", "German"};

class WindowLayout : public ::testing::Test {
protected:
    void SetUp() override {
        SetProgramFolder(FFolder.Path());
        fs::copy(fs::path(TARNWICK_SOURCE_DIR) / "dist/Languages", FFolder / "Languages");
        FWindows = CreateWindows(FContext);
        CreateSplash(FWindows);
        // Its first showing applies the settings' language.
        Open(*FWindows.frmMain, -1);
    }
    void TearDown() override {
        delete FWindows.frmMain;
        SetProgramFolder("");
    }

    // The windows with their pages: the options once for each page.
    std::vector<std::pair<QWidget*, int>> WindowsAndPages() const {
        return {{FWindows.frmMain, -1},    {FWindows.frmSplash, -1},   {FWindows.frmInstall, -1},
                {FWindows.frmPlayer, -1},  {FWindows.frmOptions, 0},   {FWindows.frmOptions, 1},
                {FWindows.frmPreview, -1}, {FWindows.frmUModInfo, -1}, {FWindows.frmUninstall, -1}};
    }

    // Opens a window, on a page of the options, as the user sees it; a
    // message box on the way (the player has nothing to play) is closed.
    void Open(QWidget& window, int page) {
        if (&window == FWindows.frmSplash) FWindows.frmSplash->Button1->show();  // as the about window
        CloseMessageBoxOf([&] { window.show(); });
        if (page >= 0) FWindows.frmOptions->Pages->setCurrentIndex(page);
        QApplication::processEvents();
    }
    void Close(QWidget& window) {
        if (auto* dialog = qobject_cast<QDialog*>(&window))
            dialog->reject();
        else
            window.hide();
    }

    TTestFolder FFolder;
    TScopedEnvironment FTmpdir{"TMPDIR", FFolder.Path().c_str()};
    TProgramContext FContext;
    TWindows FWindows{};
};

// A control by its name, else its class, with its text.
QString Named(const QWidget& control) {
    const QString name = control.objectName().isEmpty() ? control.metaObject()->className() : control.objectName();
    const QString text = control.property("text").toString();
    return text.isEmpty() ? name : name + " \"" + text + "\"";
}

// The controls of a window itself, not of the dialogs it owns.
QList<QWidget*> ControlsOf(const QWidget& window) {
    QList<QWidget*> controls = window.findChildren<QWidget*>();
    controls.removeIf([&](const QWidget* control) { return control->window() != &window; });
    return controls;
}

TEST_F(WindowLayout, EveryTextFitsItsControlInEveryLanguage) {
    for (const char* language : kLanguages) {
        FContext.SetLanguage(language);
        ApplyLanguage(language, false);
        for (const auto& [window, page] : WindowsAndPages()) {
            Open(*window, page);
            int measured = 0;
            for (const QWidget* control : ControlsOf(*window)) {
                if (!control->isVisibleTo(window)) continue;
                const int needed = TextWidthNeeded(*control);
                if (needed == 0) continue;
                ++measured;
                EXPECT_GE(control->width(), needed) << language << " " << window->objectName().toStdString() << "/"
                                                    << Named(*control).toStdString();
            }
            EXPECT_GT(measured, 0) << window->objectName().toStdString();
            Close(*window);
        }
    }
}

TEST_F(WindowLayout, ThePlayersVolumeSliderFollowsItsCaption) {
    const TfrmPlayer& player = *FWindows.frmPlayer;
    for (const char* language : kLanguages) {
        ApplyLanguage(language, false);
        EXPECT_GE(player.lblVol->width(), TextWidthNeeded(*player.lblVol)) << language;
        EXPECT_GT(player.TrackVol->x(), player.lblVol->geometry().right()) << language;
        EXPECT_LT(player.TrackVol->geometry().right(), player.btnClose->x()) << language;
        EXPECT_LE(player.btnClose->geometry().right(), player.width() - 8) << language;
    }
    EXPECT_EQ(player.lblVol->text(), "Lautst.");
}

// A title too long for its place ends in an ellipsis before the buttons and
// shows whole as the tooltip; one that fits shows whole without a tooltip.
TEST_F(WindowLayout, ThePlayersTitleIsCutWithAnEllipsisAndWholeInItsTooltip) {
    const struct {
        std::string Caption;
        QString Title;
        bool Cut;
    } titles[] = {
        {"Intro.umx", "Intro", false},
        {"The Longest Title Of Any Track On This Album.ogg", "The Longest Title Of Any Track On This Album", true},
    };
    TfrmPlayer& player = *FWindows.frmPlayer;
    for (const auto& title : titles) {
        SCOPED_TRACE(title.Caption);
        TUmodWriter().Add("Music\\" + title.Caption, "not really music").Save(FFolder / "Pack.umod");
        TUMOD archive;
        archive.Open(FFolder / "Pack.umod");
        player.SetSubject([&] { return TPlayerSubject{&archive, title.Caption, 0}; });
        player.show();
        EXPECT_EQ(player.lblTitle->FullText(), title.Title);
        EXPECT_EQ(player.lblTitle->text().endsWith(QChar(0x2026)), title.Cut);
        EXPECT_EQ(player.lblTitle->toolTip(), title.Cut ? title.Title : QString());
        EXPECT_LE(player.lblTitle->fontMetrics().horizontalAdvance(player.lblTitle->text()), player.lblTitle->width());
        EXPECT_LT(player.lblTitle->geometry().right(), player.SpeedButton1->x());
        EXPECT_GT(player.lblTitle->x(), player.lblTime->geometry().right());
        player.reject();
    }
}

// The controls Tab visits, from the window's first on, as Qt picks them:
// those that take the focus by Tab, shown and enabled, in the focus chain.
std::vector<QWidget*> TabChain(QWidget& window) {
    std::vector<QWidget*> chain;
    for (QWidget* control = window.nextInFocusChain(); control && control != &window;
         control = control->nextInFocusChain()) {
        if ((control->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !control->focusProxy() &&
            control->isEnabled() && control->isVisibleTo(&window) && control->window() == &window)
            chain.push_back(control);
    }
    return chain;
}

QRect InWindow(const QWidget& control, const QWidget& window) {
    return {control.mapTo(&window, QPoint(0, 0)), control.size()};
}

// Read by rows from the top, each row from the left: the next control lies
// below the middle of the last, or beside it on its right.
bool ReadsAfter(const QRect& last, const QRect& next) {
    const bool lowerRow = next.top() >= last.center().y();
    const bool sameRow = next.top() < last.bottom() && last.top() < next.bottom();
    return lowerRow || (sameRow && next.left() > last.center().x());
}

TEST_F(WindowLayout, TabGoesThroughEveryWindowInReadingOrderAndLeavesLists) {
    FContext.SetLanguage("English");
    ApplyLanguage("English", false);
    for (const auto& [window, page] : WindowsAndPages()) {
        Open(*window, page);
        const std::vector<QWidget*> chain = TabChain(*window);
        for (size_t i = 1; i < chain.size(); ++i)
            EXPECT_TRUE(ReadsAfter(InWindow(*chain[i - 1], *window), InWindow(*chain[i], *window)))
                << window->objectName().toStdString() << " page " << page << ": " << Named(*chain[i - 1]).toStdString()
                << " before " << Named(*chain[i]).toStdString();
        for (const QWidget* control : ControlsOf(*window)) {
            const auto* list = qobject_cast<const QAbstractItemView*>(control);
            EXPECT_TRUE(!list || !list->tabKeyNavigation())
                << window->objectName().toStdString() << " " << Named(*control).toStdString();
        }
        Close(*window);
    }
}

TEST(LanguageFiles, HaveTheFolderPickersTexts) {
    for (const char* language : kLanguages) {
        const TProfileFile file(std::string(TARNWICK_SOURCE_DIR) + "/dist/Languages/" + language + ".lng");
        for (const char* key : {"90", "91"})
            EXPECT_NE(file.ReadString("SomeStuff", key), "") << language << " lacks " << key;
    }
}

}  // namespace
