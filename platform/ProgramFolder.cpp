#include "platform/ProgramFolder.h"

namespace {

std::string& ProgramFolderOverride() {
    static std::string folder;
    return folder;
}

}  // namespace

std::string ProgramFolder() {
    if (!ProgramFolderOverride().empty()) return ProgramFolderOverride();
    const std::string folder = ExecutableFolder();
    return folder.empty() ? std::string("./") : folder;
}

void SetProgramFolder(const std::string& folder) {
    ProgramFolderOverride() = folder.empty() || folder.back() == '/' ? folder : folder + "/";
}
