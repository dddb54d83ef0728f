// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/SingleInstance.h"

#include "platform/TempFolder.h"
#include "platform/windows/Win32.h"

std::string InstanceRuntimeFolder() {
    return PrivateTmpFolder();
}

// A mutex named after the lock in the session's namespace: one per signed-in
// user, gone with the last process that holds it, however that ends. One
// that cannot be made does not keep the program from running.
TSingleInstanceLock::TSingleInstanceLock(const std::string& name) {
    const HANDLE mutex = ::CreateMutexW(nullptr, TRUE, Wide("Local\\" + name).c_str());
    if (!mutex) return;
    FHandle = ::HandleToLong(mutex);
    FAcquired = ::GetLastError() != ERROR_ALREADY_EXISTS;
}

TSingleInstanceLock::~TSingleInstanceLock() {
    if (FHandle == -1) return;
    if (FAcquired) ::ReleaseMutex(::LongToHandle(FHandle));
    ::CloseHandle(::LongToHandle(FHandle));
}
