// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Runs one of the program's own writes that the command-line tool has no
// command for, so that the fault tests can run it under the fault shim:
//
//   tarnwick-fault-writer settings FILE SECTION KEY VALUE
//   tarnwick-fault-writer options PROGRAMFOLDER    (the options dialog's OK)
//   tarnwick-fault-writer close PROGRAMFOLDER      (the main window's close)
//   tarnwick-fault-writer preview FOLDER NAME TEXT
//
// The options are two definitions, two games, every box ticked but the
// file manager's, and the fixed folder /std; the window is at 10,20, 800 by
// 600, with the folders /a and /b. Errors go to standard error as the tool
// reports them, with exit status 1.
#include "app/mFunctions.h"
#include "platform/ProfileFile.h"
#include "viewers/mPreviewText.h"

#include <exception>
#include <iostream>
#include <string>

namespace {

class TNoWindows : public TOptionsTarget {
public:
    void ApplyLanguage(const std::string&) override {}
    void SetOpenFilter(const std::string&) override {}
    void SetDestinationFixed(bool, const std::string&) override {}
    void RegisterShellEntry() override {}
    void RemoveShellEntry() override {}
};

void WriteOptions() {
    TOptionsSettings options;
    options.Defs = {{"Unreal module", "*.umod"}, {"UT2004 module", "*.ut2mod"}};
    options.StdExtract = options.Splash = options.LogFile = options.NoManifest = true;
    options.StdFolder = "/std";
    TProgramContext context;
    context.Games.AddGame("UT2004", "/games/ut2004");
    context.Games.AddGame("Unreal", "/games/unreal");
    TNoWindows windows;
    WriteOptionsSettings(options, context, windows);
}

class TWindow : public TSettingsTarget {
public:
    void PrepareWindow(const std::string&) override {}
    void ApplySettings(const TWindowSettings&) override {}
    TWindowState WindowState() override { return {"/a", {"/a", "/b"}, false, 10, 20, 800, 600, 250}; }
};

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    try {
        if (command == "settings" && argc == 6) {
            TProfileFile settings(argv[2]);
            settings.WriteString(argv[3], argv[4], argv[5]);
            settings.Save();
        } else if ((command == "options" || command == "close") && argc == 3) {
            SetProgramFolder(argv[2]);
            TWindow window;
            command == "options" ? WriteOptions() : SaveSettings(window);
        } else if (command == "preview" && argc == 5) {
            TPreviewText(argv[4]).Save(argv[2], argv[3]);
        } else {
            std::cerr << "usage: tarnwick-fault-writer settings FILE SECTION KEY VALUE | options PROGRAMFOLDER | "
                         "close PROGRAMFOLDER | preview FOLDER NAME TEXT\n";
            return 2;
        }
    } catch (const std::exception& error) {
        std::cerr << "tarnwick-fault-writer: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
