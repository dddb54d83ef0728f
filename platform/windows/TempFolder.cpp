// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/TempFolder.h"

#include "platform/Exception.h"
#include "platform/TempFolderName.h"
#include "platform/windows/Win32.h"

#include <atomic>
#include <cerrno>
#include <vector>

namespace {

[[noreturn]] void RaiseNotOwnFolder(const std::string& path) {
    throw Exception("The temporary folder \"" + path +
                    "\" is not a folder of this user's own; it was left alone.");
}

// A link or junction has the reparse mark, also when it stands for a folder.
bool IsRealFolder(DWORD attributes) {
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
           !(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

DWORD AttributesOf(const std::string& path) {
    return ::GetFileAttributesW(Wide(path).c_str());
}

std::string WithSlashes(std::string path) {
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

void RemoveTree(const std::string& folder);

// A link is removed itself, never what it leads to: RemoveDirectoryW takes
// away a junction or folder link, DeleteFileW a file link.
void RemoveItem(const std::string& path, DWORD attributes) {
    if (attributes & FILE_ATTRIBUTE_READONLY)
        ::SetFileAttributesW(Wide(path).c_str(), attributes & ~DWORD(FILE_ATTRIBUTE_READONLY));
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) RemoveTree(path);
        ::RemoveDirectoryW(Wide(path).c_str());
    } else {
        ::DeleteFileW(Wide(path).c_str());
    }
}

void RemoveTree(const std::string& folder) {
    WIN32_FIND_DATAW item;
    const HANDLE find = ::FindFirstFileExW(Wide(folder + "/*").c_str(), FindExInfoBasic, &item,
                                           FindExSearchNameMatch, nullptr, 0);
    if (find == INVALID_HANDLE_VALUE) return;
    std::vector<std::pair<std::string, DWORD>> items;
    do {
        const std::string name = Narrow(item.cFileName);
        if (name != "." && name != "..") items.emplace_back(folder + "/" + name, item.dwFileAttributes);
    } while (::FindNextFileW(find, &item));
    ::FindClose(find);
    for (const auto& [path, attributes] : items) RemoveItem(path, attributes);
}

}  // namespace

// The folder inherits the access of the user's temporary folder it is made
// in, which only the user and the administrators may enter.
void EnsurePrivateFolder(const std::string& path) {
    if (!::CreateDirectoryW(Wide(path).c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS)
        RaiseFileError("Cannot create folder", path, LastErrno());
    if (!IsRealFolder(AttributesOf(path))) RaiseNotOwnFolder(path);
}

// Windows' own choice (TMP, TEMP, the user's profile), with slashes as every
// native path of the program has them.
std::string GetTempDir() {
    wchar_t buffer[MAX_PATH + 2];
    const DWORD length = ::GetTempPathW(MAX_PATH + 2, buffer);
    std::string folder = WithSlashes(length > 0 && length <= MAX_PATH + 1 ? Narrow(std::wstring(buffer, length)) : ".");
    if (folder.back() != '/') folder += '/';
    return folder;
}

// GetTempPathW asks TMP first, then TEMP.
void UseTempDir(const std::string& folder) {
    const std::wstring wide = Wide(folder);
    ::SetEnvironmentVariableW(L"TMP", wide.c_str());
    ::SetEnvironmentVariableW(L"TEMP", wide.c_str());
}

std::string PrivateTmpFolder() {
    const std::string folder = GetTempDir();
    return folder.substr(0, folder.size() - 1);
}

void DeleteTempFolder() {
    const std::string path = TempFolder();
    const DWORD attributes = AttributesOf(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) return;
    if (!IsRealFolder(attributes)) RaiseNotOwnFolder(path);
    RemoveItem(path, attributes);
}

// Tried names follow one another; creating the folder is what makes a name
// this run's own.
std::string CreateUniqueFolder(const std::string& parent, const std::string& prefix) {
    static std::atomic<unsigned> counter{0};
    const unsigned long long seed = ::GetTickCount64() ^ (static_cast<unsigned long long>(::GetCurrentProcessId()) << 20);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string path = parent + prefix + std::to_string((seed + counter++) % 1000000);
        if (::CreateDirectoryW(Wide(path).c_str(), nullptr)) return path;
        if (::GetLastError() != ERROR_ALREADY_EXISTS) RaiseFileError("Cannot create folder", path, LastErrno());
    }
    RaiseFileError("Cannot create folder", parent + prefix, EEXIST);
}
