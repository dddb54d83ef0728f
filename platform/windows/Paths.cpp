// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/PathsSystem.h"

#include "platform/TextCodec.h"
#include "platform/windows/Win32.h"

#include <algorithm>
#include <array>
#include <string_view>

bool NativePathExists(const std::string& nativePath) {
    return ::GetFileAttributesW(Wide(nativePath).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Windows finds the name in any letter case and tells how it is spelled.
std::string SpellingInFolder(const std::string& nativeFolder, const std::string& name) {
    if (name.find_first_of("*?") != std::string::npos) return {};
    const std::string path = nativeFolder.empty()         ? name
                             : nativeFolder.back() == '/' ? nativeFolder + name
                                                          : nativeFolder + "/" + name;
    WIN32_FIND_DATAW item;
    const HANDLE find =
        ::FindFirstFileExW(Wide(path).c_str(), FindExInfoBasic, &item, FindExSearchNameMatch, nullptr, 0);
    if (find == INVALID_HANDLE_VALUE) return {};
    ::FindClose(find);
    return Narrow(item.cFileName);
}

bool NativeFileOrLinkExists(const std::string& nativePath) {
    const DWORD attributes = ::GetFileAttributesW(Wide(nativePath).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (!(attributes & FILE_ATTRIBUTE_DIRECTORY) || (attributes & FILE_ATTRIBUTE_REPARSE_POINT));
}

std::vector<std::string> FolderEntryNames(const std::string& nativeFolder) {
    std::vector<std::string> names;
    const std::string pattern = (nativeFolder.empty() ? std::string(".") : nativeFolder) + "/*";
    WIN32_FIND_DATAW item;
    const HANDLE find = ::FindFirstFileExW(Wide(pattern).c_str(), FindExInfoBasic, &item, FindExSearchNameMatch,
                                           nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        const std::string name = Narrow(item.cFileName);
        if (name != "." && name != "..") names.push_back(name);
    } while (::FindNextFileW(find, &item));
    ::FindClose(find);
    return names;
}

int CreateOneFolder(const std::string& nativePath) {
    return ::CreateDirectoryW(Wide(nativePath).c_str(), nullptr) ? 0 : LastErrno();
}

namespace {

bool IsSlash(char c) {
    return c == '/' || c == '\\';
}

bool IsDriveLetter(char c) {
    const char lower = LowerAscii(c);
    return lower >= 'a' && lower <= 'z';
}

// The end of the next component of a path from `start`.
size_t ComponentEnd(const std::string& path, size_t start) {
    while (start < path.size() && !IsSlash(path[start])) ++start;
    return start;
}

// Names that stand for devices in every folder, with any extension.
bool IsDeviceName(std::string_view stem) {
    static constexpr std::array<std::string_view, 4> kPlain = {"con", "prn", "aux", "nul"};
    if (std::find(kPlain.begin(), kPlain.end(), stem) != kPlain.end()) return true;
    if (!stem.starts_with("com") && !stem.starts_with("lpt")) return false;
    const std::string_view number = stem.substr(3);
    static constexpr std::array<std::string_view, 3> kSuperscripts = {"\xC2\xB9", "\xC2\xB2", "\xC2\xB3"};
    return (number.size() == 1 && number[0] >= '0' && number[0] <= '9') ||
           std::find(kSuperscripts.begin(), kSuperscripts.end(), number) != kSuperscripts.end();
}

}  // namespace

size_t NativeRootLength(const std::string& nativePath) {
    if (nativePath.size() >= 3 && IsDriveLetter(nativePath[0]) && nativePath[1] == ':' && IsSlash(nativePath[2]))
        return 3;
    if (nativePath.size() >= 2 && IsSlash(nativePath[0]) && IsSlash(nativePath[1])) {
        const size_t server = ComponentEnd(nativePath, 2);
        if (server >= nativePath.size()) return nativePath.size();
        const size_t share = ComponentEnd(nativePath, server + 1);
        return std::min(share + 1, nativePath.size());
    }
    return !nativePath.empty() && IsSlash(nativePath[0]) ? 1 : 0;
}

// Windows strips trailing dots and spaces from a name (".. ." would become
// ".."), reads a colon as a drive or an alternate data stream, refuses the
// redirection and quoting characters, and opens a device for CON, NUL,
// COM1 ... in any folder, with any extension and trailing spaces.
bool SystemAltersComponent(std::string_view component) {
    if (component.empty()) return false;
    if (component.find_first_of(":<>\"|") != std::string_view::npos) return true;
    if (component.back() == '.' || component.back() == ' ') return component != "." && component != "..";
    std::string stem = LowerAscii(component.substr(0, component.find('.')));
    while (!stem.empty() && stem.back() == ' ') stem.pop_back();
    return IsDeviceName(stem);
}

// Names with them cannot be made; patterns that take entries use them.
bool WildcardsRefusedInNames() {
    return true;
}
