// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>

// The user's runtime folder that holds the lock: $XDG_RUNTIME_DIR, else the
// user's own folder in /tmp; empty when neither can be had.
std::string InstanceRuntimeFolder();

// A lock that only one process of this user holds at a time: an exclusive
// flock on a file named after the lock in the user's runtime folder
// ($XDG_RUNTIME_DIR, else the user's own folder in /tmp); on Windows a mutex
// named after the lock in the user's session. Held until the object goes,
// which the end of the process also does.
class TSingleInstanceLock {
public:
    explicit TSingleInstanceLock(const std::string& name);
    ~TSingleInstanceLock();
    TSingleInstanceLock(const TSingleInstanceLock&) = delete;
    TSingleInstanceLock& operator=(const TSingleInstanceLock&) = delete;

    // False when another process holds the lock.
    bool Acquired() const { return FAcquired; }

private:
    int FHandle = -1;
    bool FAcquired = true;
};
