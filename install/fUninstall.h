#pragma once

#include "app/mLanguageApply.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;

// Lists the products installed in a game and hands one to the game's setup
// program for removal.
class TfrmUninstall : public QDialog, public TLanguageWindow {
    Q_OBJECT

public:
    explicit TfrmUninstall(QWidget* parent = nullptr);

    const char* LanguageSection() const override { return "frmUninstall"; }
    TLanguageTargets LanguageTargets() override;

    QLabel* lblGame;
    QComboBox* cmbGames;
    QTreeWidget* lstMods;
    QPushButton* btnDeinstall;
    QPushButton* btnClose;
};
