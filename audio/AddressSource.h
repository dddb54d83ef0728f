// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "audio/AudioSource.h"

#include <cstdint>
#include <memory>

// The source for an internet address (http://, ftp://): where a stream's
// address becomes something the mixer can play. Null when it cannot be
// opened; `saveName`, when neither null nor empty, names a file that keeps a
// copy of what arrives.
std::unique_ptr<TAudioSource> OpenAddressSource(const char* url, std::uint32_t offset, std::uint32_t flags,
                                                const char* saveName);
