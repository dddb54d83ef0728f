#pragma once

#include "app/mGraphics.h"
#include "app/mLanguageApply.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class QTreeWidget;

// Edits the settings: archive types, switches, language and games.
class TfrmOptions : public QDialog, public TLanguageWindow, public TPictureWindow {
    Q_OBJECT

public:
    explicit TfrmOptions(QWidget* parent = nullptr);

    void TakePictures(const TResourceLibrary& library) override;

    const char* LanguageSection() const override { return "frmOptions"; }
    TLanguageTargets LanguageTargets() override;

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

private:
    QWidget* CreateGeneralPage();
    QWidget* CreateGamesPage();
    QString FFolderDialogTitle;
    QString FFolderDialogPrompt;
};
