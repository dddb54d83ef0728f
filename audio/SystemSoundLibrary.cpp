#include "audio/SystemSoundLibrary.h"

#include "audio/SdlOutput.h"
#include "audio/SoundSystem.h"

TSoundLibrary& SystemSoundLibrary() {
    static TSoundSystem library(std::make_unique<TSdlOutput>());
    return library;
}
