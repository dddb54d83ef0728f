// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <ctime>

// The calendar time of a moment in the user's time zone.
std::tm LocalTime(std::time_t moment);
