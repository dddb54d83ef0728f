// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/SettingsFolders.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

// Finds the user's configuration folder from the environment and tests whether settings can be
// kept beside the program instead.
std::string UserConfigFolder() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && *xdg) return xdg;
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + "/.config";
}

bool SettingsBesideProgramWritable(const std::string& programFolder, const std::string& settingsFile) {
    struct stat settings {};
    const bool exists = ::stat(settingsFile.c_str(), &settings) == 0;
    // A missing settings file needs only a writable folder. The mode bits are tested too because
    // access grants root writing even to a file of mode 0444.
    return FolderWritable(programFolder) &&
           (!exists || (::access(settingsFile.c_str(), W_OK) == 0 && (settings.st_mode & 0222) != 0));
}

bool FolderWritable(const std::string& folder) {
    return ::access(folder.c_str(), W_OK) == 0;
}
