// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/WinePrefix.h"

#include "platform/TextCodec.h"

bool IsDrivePath(const std::string& path) {
    const char drive = LowerAscii(path.empty() ? '\0' : path[0]);
    return path.size() >= 2 && drive >= 'a' && drive <= 'z' && path[1] == ':' &&
           (path.size() == 2 || path[2] == '\\' || path[2] == '/');
}
