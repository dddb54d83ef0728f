// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <string_view>

// The names of the temporaries that TAtomicFileWriter writes, shared by the
// systems' sides.

// Writes a fresh ".tarnwick-<process>-<n>.tmp" name, ended by a NUL, into
// a buffer of at least kTemporaryNameSize characters.
constexpr size_t kTemporaryNameSize = 48;
void MakeTemporaryName(char* buffer, unsigned long processId);
// True for a name that MakeTemporaryName makes.
bool IsTemporaryName(std::string_view name);
