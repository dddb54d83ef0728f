// Steam's libraryfolders.vdf, hostile, in a Steam folder of its own.
#include "FuzzFiles.h"
#include "platform/SteamLibraries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WriteScratchFile("Steam/steamapps/libraryfolders.vdf", data, size);
    SteamLibraryFolders(ScratchFolder() + "Steam");
    return 0;
}
