// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <optional>
#include <string>

// How a second start reaches the running instance: a local socket in a
// folder of the user's runtime folder (the lock's) that only the user can
// enter. The instance that holds the lock listens; a second start connects,
// sends one request and ends. A request is a path, or nothing to only bring
// the window to the front.

// The longest request taken; a longer one is dropped whole.
constexpr size_t kMaxInstanceRequest = 4096;

class TInstanceListener {
public:
    // Only the holder of the single-instance lock `name` makes one: it takes
    // over the socket a killed instance may have left. Listening() is false
    // when the socket cannot be made; the program runs on without it.
    explicit TInstanceListener(const std::string& name);
    ~TInstanceListener();
    TInstanceListener(const TInstanceListener&) = delete;
    TInstanceListener& operator=(const TInstanceListener&) = delete;

    bool Listening() const { return FHandle >= 0; }
    // Readable when a start waits to be heard.
    int Handle() const { return FHandle; }

    // The request of one waiting start. None when no start waits, when it
    // comes from another user's process, when it is longer than
    // kMaxInstanceRequest or malformed, or when it does not arrive in whole
    // within `timeoutMs`, so that a stuck peer cannot hold the caller.
    std::optional<std::string> Receive(int timeoutMs = 1000);

private:
    int FHandle = -1;
};

// Hands `request` to the instance that listens under `name`. False when
// none does (or it belongs to someone else), or when it does not take the
// request within `timeoutMs`.
bool SendToInstance(const std::string& name, const std::string& request, int timeoutMs = 2000);
