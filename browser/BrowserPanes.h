// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "controls/GPanel.h"
#include "umod/mExtract.h"

#include <QElapsedTimer>
#include <QWidget>
#include <string>
#include <vector>

class QFrame;
class QLabel;
class QProgressBar;
class TElidedLabel;
class TFXLine;

// The main window's panes: a flat border in the border colour, and a header
// of white bold text on the blue gradient.
QFrame* BorderedPane(QWidget* parent, const char* name);
TGPanel* PaneHeader(QWidget* parent, QLabel*& caption, const QString& text);

// The information panel below the folder tree: the archive's manifest
// values under their captions. The two web addresses open when clicked.
class TInformationPanel : public TGPanel {
public:
    explicit TInformationPanel(QWidget* parent);
    // The manifest values, in the order the archive reader gives them.
    void ShowManifestInfo(const std::vector<std::string>& values);
    // The line below the header spans the panel.
    void FitLine();

    QLabel *lblInfo, *imgInfo;
    QLabel *lblProduct, *lblVersion, *lblProUrl, *lblDev, *lblDevUrl;
    TElidedLabel *lblProduct2, *lblVersion2, *lblProUrl2, *lblDev2, *lblDevUrl2;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TFXLine* FXLine1;
};

// The progress panel below the file list, and the host of a bulk
// extraction: it shows the run's progress and asks whether entries whose
// data overlap are written. Repainting every entry would make a run of
// thousands of small files many times slower, so the status line is set and
// the panel repainted at most every 30 ms; it looks the same to the user.
class TProgressPanel : public QWidget, public TExtractHost {
public:
    explicit TProgressPanel(QWidget* parent);
    void SetBarWidth(int width);

    bool ExtractOverlapping(const std::string& why) override;
    void Begin() override;
    void SetMaximum(int maximum) override;
    void Step(int position, std::string_view fileName) override;
    void End() override;

    QLabel* lblStatus;
    QProgressBar* FlatProgressBar1;

private:
    QElapsedTimer FClock;
    std::string FStatusWord;
};
