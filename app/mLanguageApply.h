// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <functional>
#include <string>
#include <vector>

class QFileDialog;

// One row of a window's language table: the key in the window's section of
// the language file, and what the text read for it goes to.
struct TLanguageTarget {
    const char* Key;
    std::function<void(const QString&)> Set;
};
using TLanguageTargets = std::vector<TLanguageTarget>;

// A window whose texts come from a section of the language file. Every
// such window is known to ApplyLanguage from its creation to its end.
class TLanguageWindow {
public:
    TLanguageWindow();
    virtual ~TLanguageWindow();
    TLanguageWindow(const TLanguageWindow&) = delete;
    TLanguageWindow& operator=(const TLanguageWindow&) = delete;

    virtual const char* LanguageSection() const = 0;
    virtual TLanguageTargets LanguageTargets() = 0;
};

// Puts the texts of language `name` on every window, in the fixed order of
// the sections; a key missing from the file blanks its target, and Qt's own
// texts follow where Qt ships the language. With `store` the name is written
// to the settings. A missing file changes nothing.
void ApplyLanguage(const std::string& name, bool store);

// The three labels of the open dialog from the current language.
void SetOpenDialogLabels(QFileDialog& dialog);

// Stored 8-bit text as shown.
QString Shown(const std::string& stored);
