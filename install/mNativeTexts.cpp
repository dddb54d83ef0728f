// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "install/mNativeTexts.h"

#include "app/mLanguage.h"
#include "platform/ProfileFile.h"

TNativeTexts LanguageTexts(const std::string& language) {
    return [language](int key) {
        for (const std::string& name : {language, std::string("English")}) {
            if (!LanguageFileExists(name)) continue;
            const std::string text = TProfileFile(LanguageFilePath(name)).ReadString("SomeStuff", std::to_string(key));
            if (!text.empty()) return text;
        }
        return std::string();
    };
}
