// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The window tests run in one application object, as the program does.
#include "app/mErrors.h"
#include "app/mGraphics.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // Offscreen unless a test of the desktop runs a case on a real display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication application(argc, argv);
    LoadFonts();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
