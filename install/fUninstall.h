// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "app/mGraphics.h"
#include "app/mLanguageApply.h"
#include "app/mProgramContext.h"
#include "install/mSetup.h"

#include <QDialog>
#include <QPixmap>

class QComboBox;
class QItemSelection;
class QLabel;
class QPushButton;
class QTreeWidget;

// Lists the products installed in a game and hands one to the game's setup
// program for removal.
class TfrmUninstall : public QDialog, public TLanguageWindow, public TPictureWindow {
    Q_OBJECT

public:
    // The games and the language are the context's.
    explicit TfrmUninstall(const TProgramContext& context, QWidget* parent = nullptr);

    void TakePictures(const TResourceLibrary& library) override;

    const char* LanguageSection() const override { return "frmUninstall"; }
    TLanguageTargets LanguageTargets() override;

    QLabel* lblGame;
    QComboBox* cmbGames;
    QTreeWidget* lstMods;
    QPushButton* btnDeinstall;
    QPushButton* btnClose;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void cmbGamesChange();
    void lstModsSelectItem(const QItemSelection& selected);
    void btnDeinstallClick();

    const TProgramContext& FContext;
    std::string FGameFolder;
    std::string FGamePrefix;
    TSetupCommand FUninstallCommand;
    QPixmap FProductPicture;  // picture 13 of the general image list
};
