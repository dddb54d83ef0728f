// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "install/mNativeInstall.h"

#include <string>

// The messages of native installation from the language files: those of the
// language named, English where its file lacks one. Read at each use, as
// every message text is.
TNativeTexts LanguageTexts(const std::string& language);
