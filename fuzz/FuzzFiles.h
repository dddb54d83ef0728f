// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A folder of the harness process's own, made at the first call and removed
// when the process ends. TMPDIR points into it, so the program's temporary
// folder (the installer logo) lands there too, away from other runs.
const std::string& ScratchFolder();

// Writes the fuzzer's bytes to a file in the scratch folder, replacing it,
// and returns its path. `name` may hold folders, which are created.
std::string WriteScratchFile(const std::string& name, const uint8_t* data, size_t size);

// The fuzzer's bytes as a string.
std::string AsText(const uint8_t* data, size_t size);
