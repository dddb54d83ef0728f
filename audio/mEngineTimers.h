// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "audio/EngineTimer.h"

// The audio engine's timers as Qt timers of the user-interface thread.
class TQtEngineTimers : public TEngineTimerFactory {
public:
    std::unique_ptr<TEngineTimer> StartTimer(int intervalMs, std::function<void()> tick) override;
};
