// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "audio/mEngineTimers.h"

#include <QTimer>

namespace {

class TQtEngineTimer : public TEngineTimer {
public:
    TQtEngineTimer(int intervalMs, std::function<void()> tick) {
        FTimer.setInterval(intervalMs);
        QObject::connect(&FTimer, &QTimer::timeout, std::move(tick));
        FTimer.start();
    }

private:
    QTimer FTimer;
};

}  // namespace

std::unique_ptr<TEngineTimer> TQtEngineTimers::StartTimer(int intervalMs, std::function<void()> tick) {
    return std::make_unique<TQtEngineTimer>(intervalMs, std::move(tick));
}
