// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>

// Prints how long a hostile Wine registry file of 59 MiB, keys hundreds of
// levels deep, takes to read, and how much memory its index takes at the
// peak against the file's size.
void BenchRegistry(const std::string& folder);
