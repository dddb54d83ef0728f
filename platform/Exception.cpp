// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/Exception.h"

#include <cstring>

void RaiseFileError(const std::string& action, const std::string& path, int error) {
    throw Exception(action + " \"" + path + "\". " + std::strerror(error));
}
