// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/fSplash.h"

#include "app/mDialogs.h"
#include "app/mErrors.h"
#include "app/mFunctions.h"
#include "app/mGraphics.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace {

QLabel* TextLabel(QWidget* parent, int left, int top, int width) {
    auto* label = new QLabel(parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignTop);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setGeometry(left, top, width, 16);
    return label;
}

void SetTextColour(QLabel* label, const QColor& colour) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

}  // namespace

TfrmSplash::TfrmSplash(QWidget* parent) : QDialog(parent) {
    setObjectName("frmSplash");
    setWindowTitle("About");
    setFont(TahomaFont(11));
    setFixedSize(398, 283);
    Image1 = new QLabel(this);
    Image1->move(0, 0);
    Label3 = TextLabel(this, 184, 84, 203);
    Label2 = TextLabel(this, 150, 212, 237);
    Label1 = TextLabel(this, 266, 236, 121);
    SensitiveLabel1 = TextLabel(this, 241, 260, 146);
    SensitiveLabel1->setText(MAKER_WEB_ADDRESS);
    SensitiveLabel1->setToolTip("Visit my homepage for program updates");
    SensitiveLabel1->setCursor(Qt::PointingHandCursor);
    SensitiveLabel1->installEventFilter(this);
    SetTextColour(SensitiveLabel1, Qt::black);
    Label1->setText(MAKER_NAME);
    Button1 = new QPushButton("OK", this);
    Button1->setGeometry(9, 248, 64, 25);
    Button1->hide();
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    // A library without the picture is reported, and the window is made all
    // the same: it serves as the about window for the rest of the run.
    Guarded([this] { FormCreate(); });
}

// The texts come first, so that a library without the picture leaves them shown.
void TfrmSplash::FormCreate() {
    Label3->setText(QString("Build: ") + BUILD_TEXT);
    Label2->setText(QString::fromStdString(CopyrightLine()));
    const TResourceLibrary library;
    if (library.Loaded()) {
        Image1->setPixmap(library.Bitmap("TARNWICK_SPLASH"));
        Image1->adjustSize();
    }
}

TLanguageTargets TfrmSplash::LanguageTargets() {
    return {{"1", [this](const QString& t) { setWindowTitle(t); }}};
}

void TfrmSplash::ShowAsSplash() {
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    if (const QScreen* screen = QApplication::primaryScreen())
        move(screen->geometry().center() - QPoint(width() / 2, height() / 2));
    show();
    // The events of the window system go on through the pause, so that the
    // splash gets drawn once it is on screen; the user's input waits.
    QEventLoop pause;
    QTimer::singleShot(2000, Qt::PreciseTimer, &pause, &QEventLoop::quit);
    pause.exec(QEventLoop::ExcludeUserInputEvents);
    hide();
}

void TfrmSplash::ShowAsAbout() {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    Button1->show();
    ShowCentered(*this);
}

// The window closes with its OK button only.
void TfrmSplash::keyPressEvent(QKeyEvent* event) {
    if (event->key() != Qt::Key_Escape) QDialog::keyPressEvent(event);
}

// The link turns blue under the mouse and opens the maker's web site.
bool TfrmSplash::eventFilter(QObject* watched, QEvent* event) {
    if (watched == SensitiveLabel1) {
        if (event->type() == QEvent::Enter) SetTextColour(SensitiveLabel1, Qt::blue);
        if (event->type() == QEvent::Leave) SetTextColour(SensitiveLabel1, Qt::black);
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            ShellOpen(MAKER_WEB_ADDRESS);
    }
    return QDialog::eventFilter(watched, event);
}
