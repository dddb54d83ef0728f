// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "GuiHelpers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QImage>
#include <QPainter>
#include <QTimer>

// Lets tests get past modal boxes, measure drawn text and catch opened URLs. A timer answers the
// box from inside the event loop that blocks the action.
TShownBox CloseMessageBoxOf(const std::function<void()>& action, QMessageBox::StandardButton answer) {
    TShownBox shown;
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [&shown, poll, answer] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        shown.Title = box->windowTitle();
        shown.Text = box->text();
        shown.Icon = box->icon();
        for (QAbstractButton* button : box->buttons()) shown.Buttons << button->text();
        // Stopped before the click, so a later box from the same action is not answered.
        poll->stop();
        // Null when the box lacks that button; the first one is then clicked.
        QAbstractButton* button = answer == QMessageBox::NoButton ? nullptr : box->button(answer);
        (button ? button : box->buttons().first())->click();
    });
    poll->start(10);
    action();
    delete poll;
    return shown;
}

int InkOf(const QFont& font, const QString& text) {
    // Text beyond 400 by 40 pixels is clipped and adds no ink.
    QImage image(400, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(2, 28, text);
    painter.end();
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) ink += 255 - qGray(image.pixel(x, y));
    // Three pixels of grey 170 add 85 each, 255 in all, and count as one.
    return ink / 255;
}

TUrlRecorder::TUrlRecorder() {
    // Qt calls the slot by this name, so renaming Open breaks it here.
    for (const char* scheme : {"http", "https", "mailto", "file"}) QDesktopServices::setUrlHandler(scheme, this, "Open");
}

TUrlRecorder::~TUrlRecorder() {
    // Must cover the same schemes as the constructor.
    for (const char* scheme : {"http", "https", "mailto", "file"}) QDesktopServices::unsetUrlHandler(scheme);
}
