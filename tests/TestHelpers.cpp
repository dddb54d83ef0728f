// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TestHelpers.h"

#include "platform/FileSystemPath.h"
#include "platform/TempFolder.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

#ifdef _WIN32
#include "platform/windows/Win32.h"
// Gives tests a throwaway folder, file system checks and an environment change that lasts for one
// scope. The folder and the variable are both undone by destructors, so a failed assertion leaves
// nothing behind, and what is declared later is undone first. SetVariable does the writing for
// both ends of TScopedEnvironment.
const char* const kTempVariable = "TMP";
const char* const kConfigVariable = "APPDATA";
#else
const char* const kTempVariable = "TMPDIR";
const char* const kConfigVariable = "XDG_CONFIG_HOME";
#endif

namespace fs = std::filesystem;

namespace {

// A null value unsets the variable; on Windows _putenv_s does that when given an empty text.
void SetVariable(const char* name, const char* value) {
#ifdef _WIN32
    // The C runtime and Windows keep environments of their own.
    ::_putenv_s(name, value ? value : "");
    ::SetEnvironmentVariableW(Wide(name).c_str(), value ? Wide(value).c_str() : nullptr);
#else
    if (value)
        ::setenv(name, value, 1);
    else
        ::unsetenv(name);
#endif
}

}  // namespace

TTestFolder::TTestFolder()
    : FPath(CreateUniqueFolder(SlashedUtf8Path(fs::temp_directory_path() / ""), "tarnwick-test-")) {}

TTestFolder::~TTestFolder() {
    std::error_code ignored;
    // The overload with an error code does not throw, which a destructor must not do.
    fs::remove_all(FileSystemPath(FPath), ignored);
}

bool PathExists(const std::string& path) {
    std::error_code ignored;
    // Looks at a link itself, so a dangling link exists too.
    return fs::symlink_status(FileSystemPath(path), ignored).type() != fs::file_type::not_found;
}

std::string TreeListing(const std::string& folder) {
    std::vector<std::string> paths;
    const fs::path root = FileSystemPath(folder);
    for (const auto& item : fs::recursive_directory_iterator(root))
        paths.push_back(SlashedUtf8Path(fs::relative(item.path(), root)) + (item.is_directory() ? "/" : ""));
    // Directory iteration has no fixed order.
    std::sort(paths.begin(), paths.end());
    std::string listing;
    for (const std::string& path : paths) listing += path + "\n";
    return listing;
}

TScopedEnvironment::TScopedEnvironment(const char* name, const char* value) : FName(name) {
    const char* old = std::getenv(name);
    FHadValue = old != nullptr;
    // Copied first, as setting the variable may invalidate the pointer.
    if (old) FOldValue = old;
    SetVariable(name, value);
}

TScopedEnvironment::~TScopedEnvironment() {
    SetVariable(FName.c_str(), FHadValue ? FOldValue.c_str() : nullptr);
}
