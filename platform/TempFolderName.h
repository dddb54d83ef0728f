// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The name of the program's temporary folder inside the user's one.
inline constexpr char kTempFolderName[] = "TW14TMP32";
