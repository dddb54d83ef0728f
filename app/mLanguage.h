#pragma once

#include <string>

// Language files: Languages/<name>.lng in the program folder, one section per
// window and the section SomeStuff for messages.
std::string LanguageFilePath(const std::string& name);
bool LanguageFileExists(const std::string& name);

// The SomeStuff text of a key for the current language. The file is read
// again at every call; when it is missing, the texts last read stay.
std::string LanguageText(int key);
