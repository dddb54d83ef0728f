#include "audio/fPlayer.h"

#include "app/mGraphics.h"

#include <QButtonGroup>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>

namespace {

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

}  // namespace

TfrmPlayer::TfrmPlayer(QWidget* parent) : QDialog(parent) {
    setObjectName("frmPlayer");
    setFont(TahomaFont(11));
    setFixedSize(321, 89);
    auto* FlatPanel1 = new QFrame(this);
    FlatPanel1->setGeometry(8, 8, 305, 33);
    FlatPanel1->setStyleSheet("QFrame { background: white; border: 1px solid rgb(89, 135, 214); }");
    lblTime = new QLabel("00:00", FlatPanel1);
    lblTime->setGeometry(16, 5, 42, 19);
    lblTime->setFont(TahomaFont(16));
    lblTime->setStyleSheet("border: none; background: transparent;");
    lblTitle = new QLabel(FlatPanel1);
    lblTitle->setGeometry(64, 9, 185, 14);
    lblTitle->setStyleSheet("border: none; background: transparent;");
    SpeedButton1 = new QToolButton(FlatPanel1);
    SpeedButton1->setGeometry(252, 6, 23, 22);
    SpeedButton1->setText(QString::fromUtf8("\u25B6"));
    SpeedButton2 = new QToolButton(FlatPanel1);
    SpeedButton2->setGeometry(276, 6, 23, 22);
    SpeedButton2->setText(QString::fromUtf8("\u25A0"));
    auto* group = new QButtonGroup(this);
    for (QToolButton* button : {SpeedButton1, SpeedButton2}) {
        button->setCheckable(true);
        button->setAutoRaise(true);
        group->addButton(button);
    }
    SpeedButton1->setChecked(true);
    FlatProgressBar1 = Meter(FlatPanel1, 14, 25, 235, 6, Qt::Horizontal);
    ChnLeft = Meter(FlatPanel1, 2, 2, 6, 29, Qt::Vertical);
    ChnRight = Meter(FlatPanel1, 6, 2, 6, 29, Qt::Vertical);
    auto* Bevel1 = new QFrame(this);
    Bevel1->setGeometry(0, 49, 321, 1);
    Bevel1->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    lblVol = new QLabel(this);
    lblVol->setGeometry(8, 62, 24, 14);
    TrackVol = new QSlider(Qt::Horizontal, this);
    TrackVol->setGeometry(32, 59, 65, 20);
    TrackVol->setRange(0, 100);
    TrackVol->setValue(100);
    btnClose = new QPushButton(this);
    btnClose->setGeometry(240, 56, 73, 25);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
}


TLanguageTargets TfrmPlayer::LanguageTargets() {
    return {
        {"1", [this](const QString& t) { setWindowTitle(t); }},
        {"2", [this](const QString& t) { btnClose->setText(t); }},
        {"3", [this](const QString& t) { SpeedButton1->setToolTip(t); }},
        {"4", [this](const QString& t) { SpeedButton2->setToolTip(t); }},
        {"5", [this](const QString& t) { lblVol->setText(t); }},
    };
}
