#pragma once

#include "install/mNativeInstall.h"

#include <string>

// The messages of native installation from the language files: those of the
// language named, English where its file lacks one. Read at each use, as
// every message text is.
TNativeTexts LanguageTexts(const std::string& language);
