// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>

// A JSON string literal, quotes included, of UTF-8 text.
std::string JsonString(const std::string& text);
