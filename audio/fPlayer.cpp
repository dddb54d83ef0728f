// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "audio/fPlayer.h"

#include "app/mErrors.h"
#include "app/mGraphics.h"
#include "audio/AudioObject.h"
#include "controls/TextFit.h"
#include "platform/Exception.h"
#include "platform/Paths.h"
#include "platform/TempFolder.h"
#include "platform/TextCodec.h"
#include "umod/ut_umods.h"

#include <QButtonGroup>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cstdio>

namespace {

// The places of the texts' controls, where their texts leave them room.
constexpr int kTimeWidth = 42;
constexpr int kTimeHeight = 19;
// The leftmost place of the title; PlaceTexts moves it to the right when the time grows wider.
constexpr int kTitleLeft = 64;
constexpr int kTitleTop = 9;
constexpr int kVolumeLeft = 8;
constexpr int kTrackLeft = 32;
constexpr int kCloseRight = 313;
constexpr int kCloseWidth = 73;
constexpr int kGap = 4;

QProgressBar* Meter(QWidget* parent, int left, int top, int width, int height, Qt::Orientation orientation) {
    auto* bar = new QProgressBar(parent);
    bar->setGeometry(left, top, width, height);
    bar->setOrientation(orientation);
    bar->setRange(0, 100);
    bar->setValue(100);
    bar->setTextVisible(false);
    bar->setStyleSheet("QProgressBar { border: 1px solid white; background: transparent; }"
                       "QProgressBar::chunk { background: rgb(89, 135, 214); }");
    return bar;
}

// A flat progress bar takes any position, clamped into its range.
void SetPosition(QProgressBar* bar, int position) {
    // QProgressBar ignores a value outside its range, so without the clamp a position just past
    // the end would leave the bar short of full.
    bar->setValue(std::clamp(position, bar->minimum(), bar->maximum()));
}

// A Qt progress bar of range 0..0 shows a busy animation; an empty bar is
// what a file without a length should show.
void SetLength(QProgressBar* bar, int milliseconds) {
    // A length of 0 gives the range 0..1, where the value 0 draws nothing.
    bar->setMaximum(std::max(milliseconds, 1));
}

// The timer belongs to the window and is not started here; SetTimers does that. The cast relies on
// the window being a TfrmPlayer, as it is for the constructor's three calls.
QTimer* PlayerTimer(QDialog* window, int intervalMs, void (TfrmPlayer::*handler)()) {
    auto* timer = new QTimer(window);
    timer->setInterval(intervalMs);
    QObject::connect(timer, &QTimer::timeout, static_cast<TfrmPlayer*>(window), handler);
    return timer;
}

}  // namespace

TfrmPlayer::TfrmPlayer(QWidget* parent) : QDialog(parent) {
    setObjectName("frmPlayer");
    setFont(TahomaFont(11));
    setFixedSize(321, 89);
    auto* FlatPanel1 = new QFrame(this);
    FlatPanel1->setGeometry(8, 8, 305, 33);
    FlatPanel1->setStyleSheet("QFrame { background: white; border: 1px solid rgb(89, 135, 214); }");
    lblTime = new QLabel("00:00", FlatPanel1);
    lblTime->setGeometry(16, 5, kTimeWidth, kTimeHeight);
    lblTime->setFont(TahomaFont(16));
    lblTime->setStyleSheet("border: none; background: transparent;");
    lblTitle = new TElidedLabel(FlatPanel1);
    lblTitle->setStyleSheet("border: none; background: transparent;");
    SpeedButton1 = new QToolButton(FlatPanel1);
    SpeedButton1->setGeometry(252, 6, 23, 22);
    SpeedButton1->setText(QString::fromUtf8("\u25B6"));
    SpeedButton2 = new QToolButton(FlatPanel1);
    SpeedButton2->setGeometry(276, 6, 23, 22);
    SpeedButton2->setText(QString::fromUtf8("\u25A0"));
    // A button group is exclusive by default, so checking one of the two buttons releases the
    // other.
    auto* group = new QButtonGroup(this);
    for (QToolButton* button : {SpeedButton1, SpeedButton2}) {
        button->setCheckable(true);
        button->setAutoRaise(true);
        group->addButton(button);
    }
    // This only shows the button pressed: setChecked does not emit clicked, so no playback begins.
    SpeedButton1->setChecked(true);
    connect(SpeedButton1, &QToolButton::clicked, this, &TfrmPlayer::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TfrmPlayer::SpeedButton2Click);
    FlatProgressBar1 = Meter(FlatPanel1, 14, 25, 235, 6, Qt::Horizontal);
    ChnLeft = Meter(FlatPanel1, 2, 2, 6, 29, Qt::Vertical);
    ChnRight = Meter(FlatPanel1, 6, 2, 6, 29, Qt::Vertical);
    auto* Bevel1 = new QFrame(this);
    Bevel1->setGeometry(0, 49, 321, 1);
    Bevel1->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    lblVol = new QLabel(this);
    TrackVol = new QSlider(Qt::Horizontal, this);
    TrackVol->setGeometry(kTrackLeft, 59, 65, 20);
    TrackVol->setRange(0, 100);
    TrackVol->setValue(100);
    connect(TrackVol, &QSlider::valueChanged, this, &TfrmPlayer::TrackVolChanging);
    btnClose = new QPushButton(this);
    btnClose->setGeometry(kCloseRight - kCloseWidth, 56, kCloseWidth, 25);
    // Reject ends in done, which stops playback and removes the preview file.
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    Timer1 = PlayerTimer(this, 250, &TfrmPlayer::Timer1Timer);
    Timer2 = PlayerTimer(this, 1000, &TfrmPlayer::Timer2Timer);
    Timer3 = PlayerTimer(this, 33, &TfrmPlayer::Timer3Timer);
    // Comes last because it measures and moves controls made above. The volume label and the close
    // button have no text until LanguageTargets' setters run.
    PlaceTexts();
}

TfrmPlayer::~TfrmPlayer() = default;

void TfrmPlayer::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A window restored from the task bar is shown again, but not opened.
    if (!event->spontaneous()) Guarded([this] { FormShow(); });
}

// Accepting and rejecting the dialog both pass through here, so the clean-up needs no other place.
void TfrmPlayer::done(int result) {
    FormClose();
    QDialog::done(result);
}

void TfrmPlayer::FormShow() {
    if (FSoundLibrary) {
        const TWindowHandle mainWindow = parentWidget() ? parentWidget()->window()->effectiveWinId() : 0;
        // A new audio object is made for each opening and released in FormClose.
        FPlayerAudio = std::make_unique<TAudioObject>(*FSoundLibrary, mainWindow, &FEngineTimers);
        // Set before the file starts, so that its first sound already has the slider's volume.
        FPlayerAudio->SetVolume(TrackVol->value());
        FPlayerAudio->SetGlobalVolumes(TrackVol->value());
    }
    // Without a callback the subject is empty and has no archive, which ends in the exception
    // below.
    const TPlayerSubject subject = FSubject ? FSubject() : TPlayerSubject{};
    const int index = subject.EntryIndex;
    // The name is stored before extraction, so FormClose can remove a partly written file if
    // extraction throws.
    FPreviewFile = ResolveCase(JoinEntryPath(TempFolder(), subject.Caption));
    if (!subject.Archive || index < 0 || index >= subject.Archive->GetFileCount())
        throw Exception("List index out of bounds (" + std::to_string(index) + ")");
    // The folder has to exist before the entry is extracted into it.
    CreateTempFolder();
    subject.Archive->ExtractFile(index, FPreviewFile);
    // Goes back to zero before the new length is set, as the last file's position may lie beyond
    // the new end.
    FlatProgressBar1->setValue(0);
    // Without a sound library the window still shows the title and an empty bar, but the timers
    // stay off.
    if (!FPlayerAudio) {
        lblTitle->SetFullText(QString::fromStdString(ShownText(TitleOfFile(FPreviewFile))));
        SetLength(FlatProgressBar1, 0);
        return;
    }
    FPlayerAudio->AddAndPlay(FPreviewFile);
    lblTitle->SetFullText(QString::fromStdString(ShownText(FPlayerAudio->GetTitle(FPreviewFile))));
    // The bar's range is in milliseconds, the unit in which Timer1Timer sets its position.
    SetLength(FlatProgressBar1, FPlayerAudio->LengthMs());
    // The counters start at zero before the timers run, or Timer2 would go on from the last file's
    // time.
    FElapsedMinutes = 0;
    FElapsedSeconds = 0;
    SetTimers(true);
    SpeedButton1->setChecked(true);
}

void TfrmPlayer::FormClose() {
    // The audio is stopped and released before the file is removed, since it may still have the
    // file open.
    if (FPlayerAudio) FPlayerAudio->Stop();
    FPlayerAudio.reset();
    // A file still in use stays until TempFolder goes at exit.
    if (!FPreviewFile.empty()) std::remove(FPreviewFile.c_str());
    // The timers have no work without the audio object, and Timer2Timer, which does not test for
    // it, would go on counting.
    SetTimers(false);
    ShowTime("00:00");
}

void TfrmPlayer::SetTimers(bool running) {
    // Starting a timer that already runs restarts its interval, so a new play gives the first
    // second its full length.
    for (QTimer* timer : {Timer1, Timer2, Timer3}) {
        if (running)
            timer->start();
        else
            timer->stop();
    }
}

// A time of a hundred minutes or more takes room from the title.
void TfrmPlayer::ShowTime(const QString& time) {
    const QFontMetrics metrics = lblTime->fontMetrics();
    // The time changes every second, but the controls are placed again only when its width
    // differs, as from "99:59" to "100:00".
    const bool resized = metrics.horizontalAdvance(time) != metrics.horizontalAdvance(lblTime->text());
    lblTime->setText(time);
    // Follows setText because PlaceTexts measures the label's current text.
    if (resized) PlaceTexts();
}

void TfrmPlayer::ResetTime() {
    ShowTime("00:00");
    FElapsedMinutes = 0;
    FElapsedSeconds = 0;
}

void TfrmPlayer::SpeedButton1Click() {
    SpeedButton1->setChecked(true);
    ResetTime();
    // Without audio the button and the time are reset, but the timers stay off.
    if (!FPlayerAudio) return;
    // The extracted file is played again; it stays on disk until FormClose.
    FPlayerAudio->Play(FPreviewFile);
    SetTimers(true);
}

void TfrmPlayer::SpeedButton2Click() {
    SpeedButton2->setChecked(true);
    if (FPlayerAudio) FPlayerAudio->Stop();
    ResetTime();
    // With the timers stopped as well, no later tick overwrites these zeros.
    for (QProgressBar* bar : {ChnLeft, ChnRight, FlatProgressBar1}) SetPosition(bar, 0);
    SetTimers(false);
}

void TfrmPlayer::Timer1Timer() {
    if (!FPlayerAudio) return;
    SetPosition(FlatProgressBar1, FPlayerAudio->PositionMs());
    // While the engine reports stopped, each tick sets the count back, so Timer2 cannot run it up.
    if (FPlayerAudio->GetState() == esStopped) ResetTime();
    if (FPlayerAudio->GetState() == esEnded) {
        // The time is reset before the next play, which then counts from 00:00.
        ResetTime();
        FPlayerAudio->PlayNext();
    }
}

void TfrmPlayer::Timer2Timer() {
    // The display counts its own ticks and does not ask the engine: 59 seconds carry into the next
    // minute, so 00:59 becomes 01:00.
    if (FElapsedSeconds == 59) {
        FElapsedSeconds = 0;
        ++FElapsedMinutes;
    } else {
        ++FElapsedSeconds;
    }
    // Two digits are only the minimum, so minutes grow to three digits after 99:59.
    ShowTime(QString::asprintf("%02d:%02d", FElapsedMinutes, FElapsedSeconds));
}

void TfrmPlayer::Timer3Timer() {
    if (!FPlayerAudio) return;
    // Both levels come from one call, so the two meters show the same moment; SetPosition keeps
    // them within 0 to 100.
    const auto [left, right] = FPlayerAudio->GetLevels();
    SetPosition(ChnLeft, left);
    SetPosition(ChnRight, right);
}

void TfrmPlayer::TrackVolChanging(int position) {
    // A change made without audio is not lost: FormShow reads the slider when it makes the next
    // audio object.
    if (!FPlayerAudio) return;
    FPlayerAudio->SetVolume(position);
    FPlayerAudio->SetGlobalVolumes(position);
}


// The labels take the width of their texts in the language and font of the
// day; the title takes what is left before the buttons and is cut with an
// ellipsis when longer.
void TfrmPlayer::PlaceTexts() {
    const QSize time = lblTime->sizeHint();
    // The size never falls below the designed one, so a narrow time does not pull the title to the
    // left.
    lblTime->resize(std::max(kTimeWidth, time.width()), std::max(kTimeHeight, time.height()));
    // QRect's right() is the last pixel inside, hence the 1. A time 42 wide ends at 58, and with
    // the gap 62 is still under 64; one 60 wide moves the title to 80.
    const int titleLeft = std::max(kTitleLeft, lblTime->geometry().right() + 1 + kGap);
    // The title fills the space up to the play button less the gap: 252 - 4 - 64 gives 184 pixels.
    lblTitle->setGeometry(titleLeft, kTitleTop, SpeedButton1->x() - kGap - titleLeft, lblTitle->sizeHint().height());
    lblVol->resize(lblVol->sizeHint());
    // Centres the label on the slider, whatever height its font gives it.
    lblVol->move(kVolumeLeft, TrackVol->geometry().center().y() - lblVol->height() / 2);
    // A longer label pushes the slider to the right without changing its width.
    TrackVol->move(std::max(kTrackLeft, lblVol->geometry().right() + 1 + kGap), TrackVol->y());
    // Goes back to the designed size before fitting, so a long text from an earlier language
    // leaves no wide button behind.
    btnClose->setGeometry(kCloseRight - kCloseWidth, btnClose->y(), kCloseWidth, btnClose->height());
    FitButtonToText(*btnClose);
}

TLanguageTargets TfrmPlayer::LanguageTargets() {
    // Wraps a setter so that the controls are placed again after the text changes. The setter is
    // captured by value because the returned function outlives this call.
    const auto placed = [this](auto set) {
        return [this, set](const QString& t) {
            set(t);
            PlaceTexts();
        };
    };
    // Only the close button's and the volume label's texts take room in the layout; the window
    // title and the tooltips are set without placing anything. The functions hold this window's
    // pointer and must not be called after it is gone.
    return {
        {"1", [this](const QString& t) { setWindowTitle(t); }},
        {"2", placed([this](const QString& t) { btnClose->setText(t); })},
        {"3", [this](const QString& t) { SpeedButton1->setToolTip(t); }},
        {"4", [this](const QString& t) { SpeedButton2->setToolTip(t); }},
        {"5", placed([this](const QString& t) { lblVol->setText(t); })},
    };
}
