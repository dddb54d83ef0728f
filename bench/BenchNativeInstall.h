// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>

// Prints how the time of a native installation and removal grows with the
// lines of the manifests: 100,000 lines against ten times 10,000.
void BenchNativeInstall(const std::string& folder);
