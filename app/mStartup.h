// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "app/mProgramContext.h"

#include <string>
#include <vector>

class TfrmMain;
class TfrmInstall;
class TfrmOptions;
class TfrmPreview;
class TfrmPlayer;
class TfrmUModInfo;
class TfrmUninstall;
class TfrmSplash;

// Every window of the program, each created once at start.
struct TWindows {
    TfrmMain* frmMain;
    TfrmInstall* frmInstall;
    TfrmOptions* frmOptions;
    TfrmPreview* frmPreview;
    TfrmPlayer* frmPlayer;
    TfrmUModInfo* frmUModInfo;
    TfrmUninstall* frmUninstall;
    TfrmSplash* frmSplash;
};

// Creates the main window and the six dialogs in their fixed order and
// connects the commands that open them; the splash comes last, from
// CreateSplash, since the start decides when. The main window owns them all;
// they all read the one context, which outlives them.
TWindows CreateWindows(TProgramContext& context);
void CreateSplash(TWindows& windows);

// What `tarnwick --help` and `tarnwick --version` print instead of starting,
// as any program on the command line does: without a display, a window or
// the single-instance lock. Empty when the first argument is neither.
std::string InformationRequested(const std::vector<std::string>& arguments);
