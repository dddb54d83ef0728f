// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>
#include <vector>

// The Steam libraries that a Steam folder's steamapps/libraryfolders.vdf
// lists, in the file's order, in both of the file's forms ("1" "/path", and
// "1" { "path" "/path" ... }). Only absolute paths are taken ("C:\\Steam"
// on Windows). The file is
// outside input: only its first 4 MiB are read, nesting is bounded, and what
// cannot be read is left out.
std::vector<std::string> SteamLibraryFolders(const std::string& steamFolder);
