// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/mErrors.h"

#include "app/mDialogs.h"

#include <QMessageBox>

// Turns exceptions into error boxes at two places: Guarded covers a single call, and
// TApplication::notify covers each event delivered through the application. Both catch
// std::exception and what derives from it; anything else passes through. The box waits for the
// user before the program goes on.
void ShowException(const QString& message) {
    QMessageBox box(QMessageBox::Critical, "Tarnwick", message, QMessageBox::Ok, MainWindow());
    box.exec();
}

void Guarded(const std::function<void()>& handler) {
    try {
        // An error ends the handler where it was raised and what it did before stays done. The
        // caller is not told, since Guarded returns normally either way.
        handler();
    } catch (const std::exception& error) {
        ShowException(QString::fromStdString(error.what()));
    }
}

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        // Exceptions must not travel through Qt's event loop, so they are stopped here; false
        // reports the event as not handled.
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        ShowException(QString::fromStdString(error.what()));
        return false;
    }
}
