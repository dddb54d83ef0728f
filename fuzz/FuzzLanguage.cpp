// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Language files: a hostile Languages/Fuzz.lng. Every call reads the whole
// table of message texts, so one call covers the file.
#include "FuzzFiles.h"
#include "app/mLanguage.h"
#include "app/mProgramContext.h"
#include "platform/Exception.h"
#include "platform/ProgramFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SetProgramFolder(ScratchFolder());
    TProgramContext context;
    context.SetLanguage("Fuzz");
    WriteScratchFile("Languages/Fuzz.lng", data, size);
    try {
        LanguageText(45);
    } catch (const Exception&) {
    }
    return 0;
}
