// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/mStartup.h"

#include "app/fSplash.h"
#include "app/mDialogs.h"
#include "app/mErrors.h"
#include "app/mFunctions.h"
#include "app/mGraphics.h"
#include "app/mLanguage.h"
#include "app/mLanguageApply.h"
#include "audio/fPlayer.h"
#include "audio/SystemSoundLibrary.h"
#include "browser/fMain.h"
#include "install/fInstall.h"
#include "install/fUninstall.h"
#include "options/fOptions.h"
#include "viewers/fPreview.h"
#include "viewers/fUModInfo.h"

#include <QAction>
#include <QTimer>

namespace {

// Builds the program's windows at start, ties the main window's commands to the dialogs they open,
// and answers --help and --version with plain text. Several dialogs are handed callables instead
// of an archive, so they ask the main window for its archive and selection at the moment of use.
// CreateWindows has to run before CreateSplash, which takes the main window from the struct that
// CreateWindows filled.
const char* const kUsage =
    "Usage: tarnwick [ARCHIVE]\n"
    "       tarnwick --screenshot WINDOW OUT.png [ARCHIVE] [--entry NAME]\n"
    "                [--language NAME] [--page general|games]\n"
    "\n"
    "Shows a UMOD archive (.umod, .ut2mod, .u2mod, .xmod, .ut4mod) of an\n"
    "Unreal-engine game in a window: its folders, files and manifest. From there\n"
    "it extracts the archive, installs it into a game and previews its texts and\n"
    "music.\n"
    "\n"
    "One Tarnwick runs at a time for each user: a second start hands ARCHIVE to\n"
    "the running window, which opens it, and ends.\n"
    "\n"
    "Options:\n"
    "  --screenshot WINDOW OUT.png\n"
    "                       draws one window (main, about, preview, info, install,\n"
    "                       uninstall, options or player) into a PNG file and ends\n"
    "  --help               this text\n"
    "  --version            the version\n"
    "\n"
    "tarnwick-cli does the same on the command line, for scripts and servers.\n";

// Only the first selected row counts. Without one, HasRow, Name and Folder keep their defaults.
// EntryNames is a pointer to the main window's own names, not a copy, so the subject must not
// outlive them.
TPreviewSubject PreviewSubjectOf(const TfrmMain& main) {
    TPreviewSubject subject;
    subject.Archive = main.UMod();
    subject.EntryNames = &main.GetEntryNames();
    if (const std::optional<TListItem> row = main.FirstSelectedItem()) {
        subject.HasRow = true;
        subject.Name = row->Caption;
        subject.Folder = row->Folder;
    }
    return subject;
}

// Settings that cannot be saved are told once the start has loaded them
// and the language, after the window's first show event.
void TellUnsavedSettings() {
    const std::string notice = SettingsNotice();
    if (!notice.empty()) LangMessageDlg(Shown(notice), mtWarning, QMessageBox::Ok, {Shown(LanguageText(28))});
}

// The window is also the connection's context object: Qt drops the connection when the window is
// destroyed, so the captured pointer is not used after that.
void OpenWith(QAction* action, QWidget* window) {
    QObject::connect(action, &QAction::triggered, window, [window] { Guarded([window] { ShowCentered(*window); }); });
}

}  // namespace

TWindows CreateWindows(TProgramContext& context) {
    // The braces set every pointer to null; frmSplash stays null until CreateSplash runs.
    TWindows windows{};
    auto* main = windows.frmMain = new TfrmMain(context);
    SetMainWindow(main);
    // The callables capture the pointer main by value because they run after this function has
    // returned, when a reference to the local would dangle.
    windows.frmInstall = new TfrmInstall(context, [main] { return main->CurrentUMod(); }, main);
    windows.frmOptions = new TfrmOptions(context, main, main);
    windows.frmPreview = new TfrmPreview([main] { return PreviewSubjectOf(*main); }, main);
    windows.frmPlayer = new TfrmPlayer(main);
    windows.frmPlayer->SetSoundLibrary(&SystemSoundLibrary());
    windows.frmPlayer->SetSubject([main] {
        // With no row selected the caption is an empty string, while the archive and the music
        // index are still passed on.
        const std::optional<TListItem> row = main->FirstSelectedItem();
        return TPlayerSubject{main->UMod(), row ? row->Caption : std::string(), main->MusicEntryIndex()};
    });
    windows.frmUModInfo =
        new TfrmUModInfo([main] { return TUModInfoSubject{main->UMod(), main->CurrentUMod()}; }, main);
    windows.frmUninstall = new TfrmUninstall(context, main);

    main->SetStartSteps([main] {
        LoadImages();
        // The zero timer leaves the notice to the event loop, so these start steps finish before
        // it appears.
        QTimer::singleShot(0, main, [] { Guarded(TellUnsavedSettings); });
    });
    OpenWith(main->actInstall, windows.frmInstall);
    OpenWith(main->actOptions, windows.frmOptions);
    OpenWith(main->actPreview, windows.frmPreview);
    OpenWith(main->actPlayPreview, windows.frmPlayer);
    OpenWith(main->actUModInfo, windows.frmUModInfo);
    OpenWith(main->actDeinstall, windows.frmUninstall);
    return windows;
}

// Looks at the first argument alone: an archive name followed by --help gives an empty answer, and
// so does an empty command line.
std::string InformationRequested(const std::vector<std::string>& arguments) {
    if (arguments.empty()) return {};
    if (arguments.front() == "--help") return kUsage;
    if (arguments.front() == "--version") return std::string("tarnwick ") + TARNWICK_VERSION + "\n";
    return {};
}

void CreateSplash(TWindows& windows) {
    TfrmSplash* splash = windows.frmSplash = new TfrmSplash(windows.frmMain);
    QObject::connect(windows.frmMain, &TfrmMain::AboutRequested, splash, [splash] { splash->ShowAsAbout(); });
}
