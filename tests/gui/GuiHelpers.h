// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QFont>
#include <QMessageBox>
#include <QObject>
#include <QUrl>
#include <QString>
#include <functional>

// What a modal message box showed before the test closed it.
struct TShownBox {
    QString Title;
    QString Text;
    QStringList Buttons;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
};

// Runs `action`, which shows a modal message box, and closes that box with
// the given button, or its first; returns what it showed.
TShownBox CloseMessageBoxOf(const std::function<void()>& action,
                            QMessageBox::StandardButton answer = QMessageBox::NoButton);

// How much ink a text takes in a font: the sum of its darkness, in pixels.
int InkOf(const QFont& font, const QString& text);

// Takes the addresses the program hands to the desktop, for as long as it lives.
class TUrlRecorder : public QObject {
    Q_OBJECT

public:
    TUrlRecorder();
    ~TUrlRecorder() override;
    QStringList Opened;

public slots:
    void Open(const QUrl& url) { Opened << url.toString(); }
};

inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
