// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/mLanguage.h"

#include "platform/Conversions.h"
#include "platform/FileInfo.h"
#include "platform/Paths.h"
#include "platform/PathsSystem.h"
#include "platform/ProgramFolder.h"
#include "platform/ProfileFile.h"
#include "platform/TextCodec.h"

#include <map>

namespace {

// The SomeStuff keys the table holds; 45 is the question before extracting
// entries whose data overlap, 70 to 89 the messages about the settings, 90
// and 91 the title and prompt of the text preview's folder picker, 100 to
// 109 the text preview's notes, 110 to 119 the messages of the archive
// checks.
constexpr int kFirstTableKey = 8;
constexpr int kLastTableKey = 119;
bool IsTableKey(int key) {
    return (key >= kFirstTableKey && key <= 22) || (key >= 25 && key <= 45) || (key >= 70 && key <= 91) ||
           (key >= 100 && key <= kLastTableKey);
}

std::string& TextLanguage() {
    static std::string language;
    return language;
}

std::map<int, std::string>& SomeStuff() {
    static std::map<int, std::string> table;
    return table;
}

// The program folder is a native path, whatever it holds; only the names
// below it are looked up in any letter case.
std::string LanguagesFolder(TPathResolver& resolver) {
    return resolver.ResolveIn(ProgramFolder(), "Languages");
}

}  // namespace

std::string LanguageFilePath(const std::string& name) {
    TPathResolver resolver;
    return resolver.ResolveIn(LanguagesFolder(resolver), name + ".lng");
}

bool LanguageFileExists(const std::string& name) {
    return !name.empty() && FileStatusOf(LanguageFilePath(name)).Kind == TFileStatus::TKind::Regular;
}

std::vector<std::string> ListFileDir() {
    TPathResolver resolver;
    const std::string folder = LanguagesFolder(resolver);
    std::vector<std::string> names;
    static const std::string kExtension = ".lng";
    for (const std::string& name : FolderEntryNames(folder)) {
        if (name.size() < kExtension.size() ||
            !SameTextAscii(name.substr(name.size() - kExtension.size()), kExtension))
            continue;
        if (FileStatusOf(folder + "/" + name).Kind != TFileStatus::TKind::Regular) continue;
        names.push_back(GetField(name, ".", 1));
    }
    return names;
}

void SetTextLanguage(const std::string& name) {
    TextLanguage() = name;
}

std::string LanguageText(int key) {
    const std::string& language = TextLanguage();
    if (LanguageFileExists(language)) {
        const TProfileFile file(LanguageFilePath(language));
        for (int k = kFirstTableKey; k <= kLastTableKey; ++k)
            if (IsTableKey(k)) SomeStuff()[k] = file.ReadString("SomeStuff", std::to_string(k));
    }
    auto found = SomeStuff().find(key);
    return found == SomeStuff().end() ? std::string() : found->second;
}

std::string LanguageTextIn(const std::string& language, int key) {
    if (!LanguageFileExists(language)) return {};
    return TProfileFile(LanguageFilePath(language)).ReadString("SomeStuff", std::to_string(key));
}

std::string LanguageTextOr(int key, const std::string& builtIn) {
    const std::string text = LanguageText(key);
    return text.empty() ? builtIn : text;
}
