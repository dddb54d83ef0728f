// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QApplication>
#include <functional>

// The application's general error handler: an error that leaves a command or
// an event handler is shown in an error box titled "Tarnwick", and the
// program goes on.
void ShowException(const QString& message);

// Runs a handler and shows any error it raises.
void Guarded(const std::function<void()>& handler);

class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
