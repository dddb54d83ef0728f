// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>
#include <vector>

// `tarnwick --screenshot WINDOW OUT.png [ARCHIVE] [--entry NAME] [--language NAME]
// [--page general|games]` shows one window as the user would see it, with the
// archive open, the entry selected and (for the options) the page shown, and
// writes its picture. It runs beside a running Tarnwick:
// it takes no single-instance lock, shows no splash, saves no settings and
// keeps its temporary files to itself.
struct TScreenshotRequest {
    std::string Window;
    std::string Output;
    std::string Archive;
    std::string Entry;
    std::string Language;
    std::string Page;
};

bool IsScreenshotCommand(int argc, char** argv);
// The request from the arguments that follow "--screenshot"; a command line
// that is wrong raises an Exception that says why.
TScreenshotRequest ParseScreenshotArguments(const std::vector<std::string>& arguments);
// The names of the windows it can show.
std::vector<std::string> ScreenshotWindows();

// Runs the program for one picture: 0 when the picture was written, else 1
// with the reason on standard error.
int RunScreenshot(int argc, char** argv);
