// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/ProgramFolder.h"

#include <dlfcn.h>
#include <filesystem>

namespace fs = std::filesystem;

std::string ExecutableFolder() {
    std::error_code error;
    const fs::path executable = fs::canonical("/proc/self/exe", error);
    return error ? std::string() : executable.parent_path().string() + "/";
}

std::string ModuleFileOf(const void* addressInModule) {
    Dl_info info{};
    if (!addressInModule || !::dladdr(addressInModule, &info) || !info.dli_fname) return {};
    return info.dli_fname;
}
