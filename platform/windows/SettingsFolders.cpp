// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/SettingsFolders.h"

#include "platform/windows/Win32.h"

#include <shlobj.h>

namespace {

std::string EnvironmentVariable(const wchar_t* name) {
    const DWORD size = ::GetEnvironmentVariableW(name, nullptr, 0);
    if (size == 0) return "";
    std::wstring value(size, L'\0');
    value.resize(::GetEnvironmentVariableW(name, value.data(), size));
    return Narrow(value);
}

std::string KnownFolder(const KNOWNFOLDERID& id) {
    PWSTR folder = nullptr;
    std::string path;
    if (::SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &folder) == S_OK) path = Narrow(folder);
    ::CoTaskMemFree(folder);
    return path;
}

// A folder can be written when a file can be made in it; the file goes
// again when its handle closes. The name is the thread's own, so that two
// savers in one process do not take each other's probe for a refusal.
bool CanCreateFileIn(const std::string& folder) {
    const std::wstring probe = Wide(folder) + L"\\.tarnwick-write-check-" + std::to_wstring(::GetCurrentProcessId()) +
                               L"-" + std::to_wstring(::GetCurrentThreadId());
    const HANDLE handle = ::CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    ::CloseHandle(handle);
    return true;
}

bool CanWriteFile(const std::string& file) {
    const HANDLE handle = ::CreateFileW(Wide(file).c_str(), GENERIC_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    ::CloseHandle(handle);
    return true;
}

}  // namespace

// %APPDATA% names the roaming folder as the user's session sees it; the
// shell's answer stands in when it is unset.
std::string UserConfigFolder() {
    std::string path = EnvironmentVariable(L"APPDATA");
    if (path.empty()) path = KnownFolder(FOLDERID_RoamingAppData);
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

// The read-only mark is what a file that nobody may write has on Windows;
// an administrator could still open it for writing.
bool SettingsBesideProgramWritable(const std::string& programFolder, const std::string& settingsFile) {
    const DWORD attributes = ::GetFileAttributesW(Wide(settingsFile).c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (exists && (attributes & FILE_ATTRIBUTE_READONLY)) return false;
    return FolderWritable(programFolder) && (!exists || CanWriteFile(settingsFile));
}

bool FolderWritable(const std::string& folder) {
    return CanCreateFileIn(folder);
}
