// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "umod/mInstallLog.h"

#include "platform/LockedFile.h"

std::string InstallLogLine(const std::string& archiveFileName, const std::string& entryName,
                           const std::string& destination) {
    return "File=(" + archiveFileName + "," + entryName + "," + destination + ")";
}

void AppendInstallLog(const std::string& nativePath, const std::vector<std::string>& lines) {
    TLockedFile log(nativePath);
    // A last line that a hand or another program left open is ended first.
    std::string text = log.EndsWithLineBreak() ? "" : "\r\n";
    for (const std::string& line : lines) text += line + "\r\n";
    log.Append(text);
}
