// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/ProgramFolder.h"

#include "platform/windows/Win32.h"

namespace {

// The file of a loaded module; the buffer grows for long paths.
std::string ModuleFile(HMODULE module) {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return {};
        if (length < path.size()) return Narrow(path.substr(0, length));
        if (path.size() >= 32768) return {};
        path.resize(path.size() * 2);
    }
}

}  // namespace

// Windows names the folder with backslashes; the program's own paths have
// slashes, so that the program folder joins with the names below it as on
// Linux.
std::string ExecutableFolder() {
    std::string executable = ModuleFile(nullptr);
    for (char& c : executable)
        if (c == '\\') c = '/';
    const size_t separator = executable.rfind('/');
    return separator == std::string::npos ? std::string() : executable.substr(0, separator + 1);
}

std::string ModuleFileOf(const void* addressInModule) {
    HMODULE module = nullptr;
    if (!addressInModule ||
        !::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                              static_cast<LPCWSTR>(addressInModule), &module))
        return {};
    return ModuleFile(module);
}
