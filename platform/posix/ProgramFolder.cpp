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
