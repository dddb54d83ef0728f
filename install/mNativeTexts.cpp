// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "install/mNativeTexts.h"

#include "app/mLanguage.h"

TNativeTexts LanguageTexts(const std::string& language) {
    return [language](int key) {
        for (const std::string& name : {language, std::string("English")}) {
            const std::string text = LanguageTextIn(name, key);
            if (!text.empty()) return text;
        }
        return std::string();
    };
}
