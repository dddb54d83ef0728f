// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>
#include <string_view>
#include <vector>

class TUMOD;

// One entry name per directory entry, at the entry's index: the stored path
// without one leading backslash. The names are views into the archive's
// directory, valid as long as the archive object.
std::vector<std::string_view> EntryNames(const TUMOD& archive);
std::string_view EntryNameOf(std::string_view storedName);

// The folder part of an entry name (before its last backslash) and its file
// name part (after it).
std::string EntryFolder(const std::string& entryName);
std::string EntryCaption(const std::string& entryName);
// Removes blanks and control characters at both ends.
std::string TrimControls(const std::string& text);
