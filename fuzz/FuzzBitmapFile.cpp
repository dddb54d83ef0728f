// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The bitmap decoder of the information window.
#include "FuzzFiles.h"
#include "controls/BitmapFile.h"
#include "platform/Exception.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        DecodeBitmap(AsText(data, size));
    } catch (const Exception&) {
    }
    return 0;
}
