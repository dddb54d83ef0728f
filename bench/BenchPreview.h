// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>

// Prints how a 50 MiB text entry opens in the text preview: how long the
// window waits at most, and how much memory the text takes.
void BenchPreview(const std::string& folder);
