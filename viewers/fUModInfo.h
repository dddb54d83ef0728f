// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "app/mLanguageApply.h"

#include <QDialog>
#include <functional>
#include <string>

class QLabel;
class QPushButton;
class QTableWidget;
class TUMOD;

// The archive the information window describes, and its path.
struct TUModInfoSubject {
    const TUMOD* Archive = nullptr;
    std::string Path;  // as the system gave it
};
using TUModInfoSource = std::function<TUModInfoSubject()>;

// What the open archive says about itself: its logo and a table of values.
class TfrmUModInfo : public QDialog, public TLanguageWindow {
    Q_OBJECT

public:
    // `source` gives the archive each time the window opens.
    explicit TfrmUModInfo(TUModInfoSource source, QWidget* parent = nullptr);

    const char* LanguageSection() const override { return "frmUModInfo"; }
    TLanguageTargets LanguageTargets() override;

    QLabel* FlatPanel1;
    QLabel* Image1;
    QTableWidget* ListView1;
    QPushButton* btnClose;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void ShowLogo(const TUMOD& archive);
    void ShowRows(const TUMOD& archive, const std::string& path);

    TUModInfoSource FSource;
};
