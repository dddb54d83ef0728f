// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/SingleInstance.h"

#include "platform/TempFolder.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

std::string InstanceRuntimeFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime) return runtime;
    try {
        return PrivateTmpFolder();
    } catch (const std::exception&) {
        return {};
    }
}

// A lock file that cannot be made does not keep the program from running.
TSingleInstanceLock::TSingleInstanceLock(const std::string& name) {
    const std::string folder = InstanceRuntimeFolder();
    if (folder.empty()) return;
    const std::string path = folder + "/" + name + ".lock";
    FHandle = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (FHandle < 0) return;
    if (::flock(FHandle, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) FAcquired = false;
}

TSingleInstanceLock::~TSingleInstanceLock() {
    if (FHandle >= 0) ::close(FHandle);
}
