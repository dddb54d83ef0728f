// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "app/mLanguageApply.h"

#include <QDialog>

class QLabel;
class QPushButton;

// The splash at start, and the about window afterwards.
class TfrmSplash : public QDialog, public TLanguageWindow {
    Q_OBJECT

public:
    explicit TfrmSplash(QWidget* parent = nullptr);

    // Borderless in the centre of the screen for two seconds, drawn while it
    // shows; the user's input waits until it has gone.
    void ShowAsSplash();
    // With a dialog frame and the OK button, modal over the main window.
    void ShowAsAbout();

    const char* LanguageSection() const override { return "frmSplash"; }
    TLanguageTargets LanguageTargets() override;

    QLabel* Image1;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* SensitiveLabel1;
    QPushButton* Button1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FormCreate();
};
