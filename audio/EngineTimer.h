// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <functional>
#include <memory>

// A repeating timer that the audio engine owns. The engine is plain C++, so
// the layer that runs the event loop supplies the timers; the tick runs on
// the thread that calls the engine. Destroying the timer stops it.
class TEngineTimer {
public:
    virtual ~TEngineTimer() = default;
};

class TEngineTimerFactory {
public:
    virtual ~TEngineTimerFactory() = default;
    // A running timer that calls `tick` every `intervalMs` milliseconds.
    virtual std::unique_ptr<TEngineTimer> StartTimer(int intervalMs, std::function<void()> tick) = 0;
};
