#include "platform/TempFolder.h"

#include "platform/TempFolderName.h"

std::string TempFolder() {
    return GetTempDir() + kTempFolderName;
}

void CreateTempFolder() {
    EnsurePrivateFolder(TempFolder());
}
