// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "app/mGraphics.h"
#include "app/mLanguageApply.h"
#include "app/mProgramContext.h"

#include <QDialog>
#include <functional>
#include <string>

class QComboBox;
class QLabel;
class QPushButton;

// Hands the open archive to a chosen game's setup program.
class TfrmInstall : public QDialog, public TLanguageWindow, public TPictureWindow {
    Q_OBJECT

public:
    // `currentUMod` gives the path of the open archive when Install is
    // pressed; the games and the language are the context's.
    TfrmInstall(const TProgramContext& context, std::function<std::string()> currentUMod, QWidget* parent = nullptr);

    void TakePictures(const TResourceLibrary& library) override;

    const char* LanguageSection() const override { return "frmInstall"; }
    TLanguageTargets LanguageTargets() override;

    QLabel* Image1;
    QLabel* cxBvLabel1;
    QComboBox* GameListBox;
    QLabel* Image2;
    QPushButton* Button2;
    QPushButton* btnClose;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Button2Click();

    const TProgramContext& FContext;
    std::function<std::string()> FCurrentUMod;
};
