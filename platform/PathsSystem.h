// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The file system calls behind Paths.cpp, one side per system.

// True when something of any kind has the native path (a link is not followed).
bool NativePathExists(const std::string& nativePath);
// The name as it is spelled in the folder when the folder holds it under
// the name as given (in any letter case where the file system ignores
// case); empty when it does not.
std::string SpellingInFolder(const std::string& nativeFolder, const std::string& name);
// True when a file or a link (of any kind) has the native path.
bool NativeFileOrLinkExists(const std::string& nativePath);
// The names in a folder ("" is the current one), without "." and "..";
// empty when it cannot be listed.
std::vector<std::string> FolderEntryNames(const std::string& nativeFolder);
// Creates one folder; 0, or the errno of the failure.
int CreateOneFolder(const std::string& nativePath);
// How many leading characters of a native path name its root ("/", and on
// Windows also "C:/" or "//server/share/"), kept as they are when resolving.
size_t NativeRootLength(const std::string& nativePath);
// True for an entry-name component that this system would change or treat
// as something other than a plain name in a folder.
bool SystemAltersComponent(std::string_view component);
// True when this system refuses '*' and '?' in a name.
bool WildcardsRefusedInNames();
