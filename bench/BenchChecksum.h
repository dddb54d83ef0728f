// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>

// Prints how fast the checksum of a 1 GiB archive is verified, against a
// plain read of the same file.
void BenchChecksum(const std::string& folder);
