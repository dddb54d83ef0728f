// Icon files: the directory and every image in it.
#include "FuzzFiles.h"
#include "controls/IconFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string file = AsText(data, size);
    for (const TIconDirEntry& entry : ReadIconDirectory(file)) DecodeIconEntry(file, entry);
    return 0;
}
