// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "install/mGames.h"

#include <string>
#include <vector>

// What the program knows of itself once its settings are loaded: where it
// and its settings live, and the values the settings load leaves for the
// rest of the program. Each main makes one, LoadSettings fills it, and the
// windows that read it are given it.
class TProgramContext {
public:
    // The language of the texts is the context's while it lives: empty when
    // it is made and again once it is gone. The program has one context at a
    // time.
    TProgramContext();
    ~TProgramContext();
    TProgramContext(const TProgramContext&) = delete;
    TProgramContext& operator=(const TProgramContext&) = delete;

    std::string ProgramFolder;
    std::string SettingsPath;
    bool bNoManifest = false;
    bool bLogFile = false;
    std::vector<std::string> ViewableExts;
    std::string ParamUMod;
    TGameList Games;

    const std::string& Language() const { return FLanguage; }
    // The one way the language changes: it also becomes the language of
    // LanguageText, which the many texts of the windows read without being
    // handed a context.
    void SetLanguage(const std::string& name);

private:
    std::string FLanguage;
};
