// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "install/mGames.h"

#include <string>
#include <vector>

// The values the settings load leaves for the rest of the program.
struct TProgramValues {
    bool bNoManifest = false;
    bool bLogFile = false;
    std::string Language;
    std::vector<std::string> ViewableExts;
    std::string ParamUMod;
    TGameList Games;
};
TProgramValues& ProgramValues();
