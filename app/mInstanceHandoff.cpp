// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/mInstanceHandoff.h"

#include "app/mErrors.h"
#include "app/mFunctions.h"
#include "browser/fMain.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <filesystem>

namespace {

// How often a waiting request looks whether the window is free again.
constexpr int kRetryMs = 250;

void BringToFront(QWidget* window) {
    if (window->isMinimized()) window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace

TInstanceHandoff::TInstanceHandoff(TInstanceListener& listener, TfrmMain* window)
    : QObject(window), FListener(listener), FWindow(window) {
    if (!FListener.Listening()) return;
    FNotifier = new QSocketNotifier(FListener.Handle(), QSocketNotifier::Read, this);
    connect(FNotifier, &QSocketNotifier::activated, this, &TInstanceHandoff::ReceiveRequest);
}

void TInstanceHandoff::ReceiveRequest() {
    const std::optional<std::string> request = FListener.Receive();
    if (!request) return;
    const bool waiting = FPending.has_value();
    FPending = *request;
    if (!waiting) OpenPending();
}

// A modal dialog or menu has the window; a drop could not reach it now.
void TInstanceHandoff::OpenPending() {
    if (!FPending) return;
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget()) {
        QTimer::singleShot(kRetryMs, this, &TInstanceHandoff::OpenPending);
        return;
    }
    const std::string path = *FPending;
    FPending.reset();
    BringToFront(FWindow);
    Guarded([&] {
        if (!path.empty() && ShellArgumentTaken()) FWindow->DropFileArea1DropFiles({path});
    });
}

bool HandToRunningInstance(const std::string& lockName, int argc, char** argv) {
    std::string request;
    if (argc > 1 && *argv[1]) {
        std::error_code error;
        request = std::filesystem::absolute(argv[1], error).lexically_normal().string();
        if (error) request = argv[1];
    }
    return SendToInstance(lockName, request);
}
