// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "install/fUninstall.h"

#include "app/mDialogs.h"
#include "app/mFunctions.h"
#include "browser/mTree.h"
#include "install/mGames.h"
#include "install/mNativeDialogs.h"
#include "install/mProducts.h"
#include "platform/WinePrefix.h"

#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QItemSelection>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The position, counted from 0, of the product picture in the MENU bitmap, a strip of pictures 16
// pixels wide.
constexpr int kProductPicture = 13;
constexpr int kNoMasterProductMessage = 43;
constexpr int kCaptionRole = Qt::UserRole;  // the caption as stored, for the command line

}  // namespace

// The captions set here are placeholders that the setters of LanguageTargets replace. The context
// is kept by reference and must outlive the window.
TfrmUninstall::TfrmUninstall(const TProgramContext& context, QWidget* parent) : QDialog(parent), FContext(context) {
    setObjectName("frmUninstall");
    setWindowTitle("frmUninstall");
    setFont(TahomaFont(11));
    setFixedSize(401, 254);
    lblGame = new QLabel("lblGame", this);
    lblGame->setGeometry(8, 12, 90, 16);
    cmbGames = new QComboBox(this);
    cmbGames->setGeometry(100, 8, 293, 22);
    // The box is made editable so that its text can be blank while no game is chosen. This must
    // come before lineEdit() is used, because a box that is not editable has no line edit.
    cmbGames->setEditable(true);
    // Typed characters are discarded: the text is always empty or an item.
    cmbGames->lineEdit()->setReadOnly(true);
    cmbGames->setInsertPolicy(QComboBox::NoInsert);
    auto* FlatPanel1 = new QFrame(this);
    FlatPanel1->setFrameStyle(QFrame::Box | QFrame::Plain);
    FlatPanel1->setGeometry(8, 38, 297, 208);
    auto* frame = new QVBoxLayout(FlatPanel1);
    // The margin of 1 pixel keeps the list from covering the panel's border.
    frame->setContentsMargins(1, 1, 1, 1);
    lstMods = new QTreeWidget(FlatPanel1);
    lstMods->setColumnCount(1);
    lstMods->setHeaderLabels({"Installed Products"});
    lstMods->setColumnWidth(0, 265);
    lstMods->setRootIsDecorated(false);
    lstMods->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstMods->setSelectionMode(QAbstractItemView::SingleSelection);
    lstMods->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstMods->setIconSize(QSize(16, 16));
    frame->addWidget(lstMods);
    btnDeinstall = new QPushButton("btnDeinstall", this);
    btnDeinstall->setGeometry(313, 38, 80, 25);
    // Only lstModsSelectItem enables this button, once a command for a product is ready.
    btnDeinstall->setEnabled(false);
    btnClose = new QPushButton("btnClose", this);
    btnClose->setGeometry(313, 221, 80, 25);
    connect(cmbGames, &QComboBox::activated, this, [this] { cmbGamesChange(); });
    // The signal also passes the rows that lost the selection, but the handler takes only the
    // newly selected ones.
    connect(lstMods->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected) { lstModsSelectItem(selected); });
    connect(btnDeinstall, &QPushButton::clicked, this, [this] { btnDeinstallClick(); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmUninstall::TakePictures(const TResourceLibrary& library) {
    // Picture 13 starts at 13 * 16 = 208 pixels from the left. The rows copy this picture when
    // cmbGamesChange creates them, so it has to be set before a game is chosen.
    FProductPicture = LimeTransparent(library.Bitmap("MENU")).copy(kProductPicture * 16, 0, 16, 16);
}

TLanguageTargets TfrmUninstall::LanguageTargets() {
    return {
        {"1", [this](const QString& t) { setWindowTitle(t); }},
        {"2", [this](const QString& t) { lblGame->setText(t); }},
        {"3", [this](const QString& t) { lstMods->headerItem()->setText(0, t); }},
        {"4", [this](const QString& t) { btnDeinstall->setText(t); }},
        {"5", [this](const QString& t) { btnClose->setText(t); }},
    };
}

void TfrmUninstall::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    cmbGames->clear();
    // The name goes through the same two conversions as in cmbGamesChange, which finds the game
    // again by comparing the texts. Changing one place alone would break the match.
    for (const TGameEntry& game : FContext.Games.Entries()) cmbGames->addItem(Shown(TrimControls(game.Name)));
    // Adding the first item selects it, so both the index and the text are reset to start without
    // a game.
    cmbGames->setCurrentIndex(-1);
    cmbGames->clearEditText();
    lstMods->clear();
    btnDeinstall->setEnabled(false);
}

// Runs when the user picks a game: it finds the entry, remembers its folder and prefix for the
// later commands and lists its products.
void TfrmUninstall::cmbGamesChange() {
    // The stored command belongs to a product of the game chosen before, so the button stays off
    // until a product of the new game is selected.
    btnDeinstall->setEnabled(false);
    FGameFolder.clear();
    FGamePrefix.clear();
    const QString chosen = cmbGames->currentText();
    const std::vector<TGameEntry>& games = FContext.Games.Entries();
    const auto game = std::find_if(games.begin(), games.end(),
                                   [&](const TGameEntry& entry) { return Shown(TrimControls(entry.Name)) == chosen; });
    if (game == games.end()) return;
    FGameFolder = TrimControls(game->Folder);
    FGamePrefix = game->Prefix;
    // A native removal or installation that was killed is finished first,
    // so that the list shows what the game holds.
    if (!IsGameFolder(FGameFolder, FGamePrefix)) RecoverNatively(FContext.Language(), ResolveGamePath(FGameFolder, FGamePrefix));
    // This must follow the recovery above, which can change what the game holds.
    const TGameProducts products = ReadGameProducts(FGameFolder, FGamePrefix);
    lstMods->clear();
    // The old rows are already gone here, so the message appears over an empty list and nothing
    // can be selected.
    if (products.State == psNoMasterProduct) {
        LangErrorBox(kNoMasterProductMessage);
        return;
    }
    for (const std::string& caption : products.Captions) {
        auto* row = new QTreeWidgetItem(lstMods, {Shown(caption)});
        row->setIcon(0, FProductPicture);
        // The row shows the converted caption but keeps the original bytes beside it, so that the
        // command is built from the stored caption and not from text converted for display.
        row->setData(0, kCaptionRole, QByteArray::fromStdString(caption));
    }
}

// The command is prepared at selection time and kept for btnDeinstallClick.
void TfrmUninstall::lstModsSelectItem(const QItemSelection& selected) {
    // A change that only removes a selection brings no new rows, and the command then stays as it
    // was.
    if (selected.indexes().isEmpty()) return;
    // The list has one column and allows one selected row, so the first index is the chosen
    // product.
    const std::string caption = selected.indexes().first().data(kCaptionRole).toByteArray().toStdString();
    FUninstallCommand = UninstallCommand(FGameFolder, FGamePrefix, TrimControls(caption));
    btnDeinstall->setEnabled(true);
}

// The window closes first, so the progress window is given the parent window instead of this one.
// A setup program gets the whole prepared command, while the native removal needs only its Subject
// to know the product.
void TfrmUninstall::btnDeinstallClick() {
    accept();
    // Without a setup program the product is removed here.
    if (IsGameFolder(FGameFolder, FGamePrefix))
        WinExec(FUninstallCommand);
    else
        UninstallNativelyWithProgress(parentWidget(), FContext.Language(), ResolveGamePath(FGameFolder, FGamePrefix),
                                      FUninstallCommand.Subject);
}
