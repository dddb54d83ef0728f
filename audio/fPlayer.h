// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "app/mLanguageApply.h"
#include "audio/mEngineTimers.h"
#include "controls/ElidedLabel.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <string>

class QLabel;
class QProgressBar;
class QPushButton;
class QSlider;
class QTimer;
class QToolButton;
class TAudioObject;
class TSoundLibrary;
class TUMOD;

// The entry to preview: the open archive, the caption of the file-list item,
// which names the extracted file, and the entry's index (-1 for none).
struct TPlayerSubject {
    const TUMOD* Archive = nullptr;
    std::string Caption;
    int EntryIndex = -1;
};

// Previews one music entry of the open archive: extracts it to TempFolder,
// plays it in a loop, and deletes it when the window closes.
class TfrmPlayer : public QDialog, public TLanguageWindow {
    Q_OBJECT

public:
    explicit TfrmPlayer(QWidget* parent = nullptr);
    ~TfrmPlayer() override;

    // Without a sound library the window opens, extracts the entry and shows
    // its title, and plays nothing.
    void SetSoundLibrary(TSoundLibrary* library) { FSoundLibrary = library; }
    void SetSubject(std::function<TPlayerSubject()> subject) { FSubject = std::move(subject); }

    const char* LanguageSection() const override { return "frmPlayer"; }
    TLanguageTargets LanguageTargets() override;

    TAudioObject* PlayerAudio() const { return FPlayerAudio.get(); }
    const std::string& PreviewFile() const { return FPreviewFile; }

    QLabel* lblTime;
    TElidedLabel* lblTitle;
    QToolButton* SpeedButton1;
    QToolButton* SpeedButton2;
    QProgressBar* FlatProgressBar1;
    QProgressBar* ChnLeft;
    QProgressBar* ChnRight;
    QLabel* lblVol;
    QSlider* TrackVol;
    QPushButton* btnClose;
    QTimer* Timer1;
    QTimer* Timer2;
    QTimer* Timer3;

    void SpeedButton1Click();
    void SpeedButton2Click();
    void Timer1Timer();
    void Timer2Timer();
    void Timer3Timer();
    void TrackVolChanging(int position);

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void FormShow();
    void FormClose();
    void ShowTime(const QString& time);
    void ResetTime();
    void PlaceTexts();
    void SetTimers(bool running);

    TSoundLibrary* FSoundLibrary = nullptr;
    std::function<TPlayerSubject()> FSubject;
    TQtEngineTimers FEngineTimers;
    std::unique_ptr<TAudioObject> FPlayerAudio;
    std::string FPreviewFile;
    int FElapsedMinutes = 0;
    int FElapsedSeconds = 0;
};
