// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/fSplash.h"
#include "app/mErrors.h"
#include "app/mFunctions.h"
#include "app/mGraphics.h"
#include "app/mInstanceHandoff.h"
#include "app/mScreenshot.h"
#include "app/mStartup.h"
#include "browser/fMain.h"
#include "platform/InstanceChannel.h"
#include "platform/ProgramArguments.h"
#include "platform/SingleInstance.h"
#include "platform/TempFolder.h"

#include <cstdio>

namespace {

const char* const kLockName = "TW14";

// Text for the command line; a status of 1 when it could not be written.
int Print(const std::string& text) {
    return std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments = ProgramArguments(argc, argv);
    const std::string information = InformationRequested(arguments);
    if (!information.empty()) return Print(information);
    if (IsScreenshotCommand(argc, argv)) return RunScreenshot(argc, argv);
    const TSingleInstanceLock lock(kLockName);
    if (!lock.Acquired()) {
        HandToRunningInstance(kLockName, argc, argv);
        return 0;
    }
    TInstanceListener listener(kLockName);

    TApplication application(argc, argv);
    application.setApplicationName(PRODUCT_NAME);
    // Lets the desktop match the windows to the menu entry and its icon.
    application.setDesktopFileName("org.tarnwick.Tarnwick");
    if (!ResourceLibraryExists()) {
        ShowMissingLibrary();
        return 0;
    }
    LoadFonts();
    application.setFont(TahomaFont(11));

    TProgramContext context;
    TWindows windows = CreateWindows(context);
    // The bytes the system gave: Qt's arguments decode them and lose every
    // name that is not UTF-8.
    windows.frmMain->SetFirstArgument(arguments.empty() ? std::string() : arguments.front());
    CreateSplash(windows);
    if (SplashWanted(SettingsFilePath())) windows.frmSplash->ShowAsSplash();

    windows.frmMain->show();
    // Hears second starts once the window has loaded its settings and shown,
    // so that an archive handed over opens as a drop would.
    new TInstanceHandoff(listener, windows.frmMain);
    const int status = application.exec();
    try {
        DeleteTempFolder();
    } catch (const std::exception&) {
        // Errors while deleting the temporary folder are ignored at exit.
    }
    delete windows.frmMain;
    return status;
}
