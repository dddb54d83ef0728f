// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>

// The user's own folder for the settings of programs: $XDG_CONFIG_HOME, else
// ~/.config on Linux; %APPDATA%, else the roaming application data folder,
// on Windows.
std::string UserConfigFolder();

// True when the settings file can stay beside the program: the program
// folder can be written, and the file there, when it exists, too. A file
// that nobody may write holds the shipped defaults; that is told from the
// file itself, since the access check lets root (or an administrator) write
// anything.
bool SettingsBesideProgramWritable(const std::string& programFolder, const std::string& settingsFile);

// True when files can be made in the folder.
bool FolderWritable(const std::string& folder);
