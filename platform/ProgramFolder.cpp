#include "platform/ProgramFolder.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

std::string& ProgramFolderOverride() {
    static std::string folder;
    return folder;
}

}  // namespace

std::string ProgramFolder() {
    if (!ProgramFolderOverride().empty()) return ProgramFolderOverride();
    std::error_code error;
    const fs::path executable = fs::canonical("/proc/self/exe", error);
    return error ? std::string("./") : executable.parent_path().string() + "/";
}

void SetProgramFolder(const std::string& folder) {
    ProgramFolderOverride() = folder.empty() || folder.back() == '/' ? folder : folder + "/";
}
