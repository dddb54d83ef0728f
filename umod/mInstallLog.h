// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>
#include <vector>

// The deinstallation log in an extraction's destination folder: one CR LF
// line per written file, lines only ever added.

// The log's line for one written entry.
std::string InstallLogLine(const std::string& archiveFileName, const std::string& entryName,
                           const std::string& destination);

// Adds a run's lines to the end of the log, creating it when missing. The
// log is locked while its lines go in, so that runs into one folder at the
// same time keep every line of each; a failed write leaves it as it was.
void AppendInstallLog(const std::string& nativePath, const std::vector<std::string>& lines);
