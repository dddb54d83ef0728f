// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "app/mFunctions.h"
#include "app/mGraphics.h"
#include "app/mLanguageApply.h"

#include <QDialog>
#include <QIcon>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class QTreeWidget;

// Edits the settings: archive types, switches, language and games. Every
// opening reloads them from the settings file; Apply and OK write them back
// and hand the rest to the program through the TOptionsTarget calls.
class TfrmOptions : public QDialog, public TLanguageWindow, public TPictureWindow, public TOptionsTarget {
    Q_OBJECT

public:
    // The options change the program's context, and the main window's open
    // filter and destination box when there is one.
    explicit TfrmOptions(TProgramContext& context, QWidget* parent = nullptr, TMainWindowTarget* mainWindow = nullptr);

    void TakePictures(const TResourceLibrary& library) override;

    const char* LanguageSection() const override { return "frmOptions"; }
    TLanguageTargets LanguageTargets() override;

    void FormShow();
    void WriteSettings();

    // Puts every window in the language and, when its file exists, both
    // pages in add mode.
    void ApplyLanguage(const std::string& name) override;
    // The main window's filter and destination box.
    void SetOpenFilter(const std::string& filter) override;
    void SetDestinationFixed(bool fixed, const std::string& folder) override;
    // The file manager's entry, named by SomeStuff text 20.
    void RegisterShellEntry() override;
    void RemoveShellEntry() override;

    QTabWidget* Pages;
    QWidget* ElTabSheet1;
    QWidget* ElTabSheet2;
    QLabel *Image1, *Image2, *Image3;
    QLabel *cxBvLabel1, *cxBvLabel2, *cxBvLabel3;
    QLabel *Label1, *Label2, *Label3, *Label4, *Label5;
    QTreeWidget *ListView1, *ListView2;
    QLineEdit *Edit1, *Edit2, *Edit3, *txtGameName, *txtGamePath;
    QPushButton *Button1, *Button2, *Button3, *Button4, *Button5, *btnApply;
    QPushButton *btnAddGame, *btnDelGame, *btnGameDelAll, *Button10;
    QToolButton *SpeedButton1, *btnAddGamePath;
    QCheckBox *CheckBox2, *CheckBox3, *CheckBox4, *chkManifest, *chkLogFile;
    QComboBox* ComboBox1;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* CreateGeneralPage();
    QWidget* CreateGamesPage();
    void ConnectHandlers();

    void ListView1MouseDown();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void CheckBox2Click();
    void SpeedButton1Click();
    void CheckBox1Click();
    void btnApplyClick();
    void Button1Click();
    void ListView2MouseDown();
    void btnAddGameClick();
    void btnAddGamePathClick();
    void btnDelGameClick();
    void btnGameDelAllClick();
    void Button10Click();

    void SetChanged(bool changed);
    void SetDefsAddMode();
    void SetDefsChangeMode(int index);
    void SetGamesAddMode();
    void SetGamesChangeMode(int index);
    void ShowDefs();
    void ShowGames();
    void SortDefs();
    // The folder the user confirms in the folder browser; empty when cancelled.
    QString BrowseFolder(const QString& start);
    TOptionsSettings SettingsFromControls() const;

    TProgramContext& FContext;
    TMainWindowTarget* FMainWindow;
    std::vector<TUModDef> FDefs;
    // The definition and the game picked with the mouse, in change mode; -1
    // in add mode.
    int FChangingDef = -1;
    int FChangingGame = -1;
    QIcon FDefIcon;
    QIcon FGameIcon;
    QString FFolderDialogTitle;
    QString FFolderDialogPrompt;
};
