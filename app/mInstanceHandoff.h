// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/InstanceChannel.h"

#include <QObject>
#include <optional>
#include <string>

class QSocketNotifier;
class TfrmMain;

// The running instance's side of a second start: the archive it names is
// opened as a drop would open it, and the window comes to the front. While a
// dialog holds the window, the archive waits for the dialog to close.
class TInstanceHandoff : public QObject {
public:
    // The listener is made as soon as the lock is taken, so that a start
    // while this one is still starting up waits in its queue.
    TInstanceHandoff(TInstanceListener& listener, TfrmMain* window);

private:
    void ReceiveRequest();
    void OpenPending();

    TInstanceListener& FListener;
    TfrmMain* FWindow;
    QSocketNotifier* FNotifier = nullptr;
    std::optional<std::string> FPending;  // a request not yet carried out; empty: front only
};

// The second start's side: hands the first command-line argument (made
// absolute, as this process's folder is not the running one's) to the
// running instance. False when there is none to take it.
bool HandToRunningInstance(const std::string& lockName, int argc, char** argv);
