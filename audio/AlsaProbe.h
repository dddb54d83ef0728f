// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Holds back libasound's messages while SDL looks for a sound device. On a
// machine without a sound card libasound explains, line by line on standard
// error, why it opens none ("ALSA lib confmisc.c:855:(parse_card) cannot
// find card '0'", ...), on every start, though the output then falls back
// to SDL's dummy driver as intended. Such a probe's messages are dropped on
// Discard; otherwise they are written as libasound would have written them.
// Outside a probe libasound's own handler writes as always, so errors of a
// device in use stay visible.
//
// SDL loads libasound itself, at run time and only when it is installed; the
// probe reaches the same copy by its name, and does nothing without it.
class TAlsaProbe {
public:
    TAlsaProbe();
    ~TAlsaProbe();
    TAlsaProbe(const TAlsaProbe&) = delete;
    TAlsaProbe& operator=(const TAlsaProbe&) = delete;

    // The messages so far, and those until the end of the probe, are expected.
    void Discard();
};
