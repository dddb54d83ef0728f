#include "app/fSplash.h"
#include "app/mErrors.h"
#include "app/mFunctions.h"
#include "app/mGraphics.h"
#include "app/mScreenshot.h"
#include "app/mStartup.h"
#include "browser/fMain.h"
#include "platform/SingleInstance.h"
#include "platform/TempFolder.h"

int main(int argc, char** argv) {
    if (IsScreenshotCommand(argc, argv)) return RunScreenshot(argc, argv);
    const TSingleInstanceLock lock("TW14");
    if (!lock.Acquired()) return 0;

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

    TWindows windows = CreateWindows();
    CreateSplash(windows);
    if (SplashWanted(SettingsFilePath())) windows.frmSplash->ShowAsSplash();

    windows.frmMain->show();
    const int status = application.exec();
    try {
        DeleteTempFolder();
    } catch (const std::exception&) {
        // Errors while deleting the temporary folder are ignored at exit.
    }
    delete windows.frmMain;
    return status;
}
