#pragma once

#include "app/mLanguageApply.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
class QSlider;
class QToolButton;

// Previews one music entry of the open archive.
class TfrmPlayer : public QDialog, public TLanguageWindow {
    Q_OBJECT

public:
    explicit TfrmPlayer(QWidget* parent = nullptr);

    const char* LanguageSection() const override { return "frmPlayer"; }
    TLanguageTargets LanguageTargets() override;

    QLabel* lblTime;
    QLabel* lblTitle;
    QToolButton* SpeedButton1;
    QToolButton* SpeedButton2;
    QProgressBar* FlatProgressBar1;
    QProgressBar* ChnLeft;
    QProgressBar* ChnRight;
    QLabel* lblVol;
    QSlider* TrackVol;
    QPushButton* btnClose;
};
