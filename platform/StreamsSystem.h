// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The file calls behind TFileReader, one side per system. A handle is the
// system's own (a descriptor, or a Windows HANDLE in its 32 significant bits).

// Opens a regular file for reading and tells its size; anything else (a
// folder, a pipe, a device) is refused with an error naming the path.
int OpenRegularFileForReading(const std::string& path, int64_t& size);
// Reads at most `count` bytes at `position`; 0 at the end of the file.
size_t ReadFileAt(int handle, void* buffer, size_t count, int64_t position);
void CloseReadHandle(int handle);
