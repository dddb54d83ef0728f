// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>
#include <vector>

// Language files: Languages/<name>.lng in the program folder, one section per
// window and the section SomeStuff for messages.
std::string LanguageFilePath(const std::string& name);
bool LanguageFileExists(const std::string& name);

// The languages on offer: for every file *.lng in the folder Languages (any
// letter case), its name up to the first dot, in the order the folder lists
// them. Two files can so give the same name.
std::vector<std::string> ListFileDir();

// The language LanguageText reads: one for the whole process, set only by
// the program's context as its language changes (TProgramContext).
void SetTextLanguage(const std::string& name);

// The SomeStuff text of a key for the current language. The file is read
// again at every call; when it is missing, the texts last read stay.
std::string LanguageText(int key);
// The same, or the built-in English text where the language has none, for
// messages that must never be empty.
std::string LanguageTextOr(int key, const std::string& builtIn);
// The SomeStuff text of a key in the language named, read from its file now;
// empty when the file or the key is missing. For callers that are told their
// language rather than use the current one.
std::string LanguageTextIn(const std::string& language, int key);
