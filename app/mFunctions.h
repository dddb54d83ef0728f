// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "app/mProgramContext.h"
#include "platform/Conversions.h"
#include "platform/LockedFile.h"
#include "platform/ProfileFile.h"
#include "platform/ProgramFolder.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

// Who makes this program, as the about window and the status bar show it.
extern const char* const PRODUCT_NAME;
extern const char* const MAKER_NAME;
extern const char* const MAKER_WEB_ADDRESS;
extern const char* const BUILD_TEXT;
std::string CopyrightLine();

// Where Tarnwick.ini lives: beside the executable when that folder and the
// file can be written (an installed program's file, without any write
// permission, holds only the defaults), else $XDG_CONFIG_HOME/Tarnwick/
// (default ~/.config/Tarnwick/), copied there from the program folder the
// first time. When that copy cannot be made either (a read-only or missing
// home), the shipped file is read and nothing is saved; UnwritableFolder
// then names the folder that could not be written.
struct TSettingsLocation {
    std::string Path;
    std::string UnwritableFolder;
};
TSettingsLocation SettingsLocation();
TSettingsLocation ChooseSettingsFile(const std::string& programFolder, bool programFolderWritable);
std::string SettingsFilePath();
// Why the settings are not saved, naming the folder, in the current language
// or the one named.
std::string SettingsNotSavedMessage(const std::string& folder);
std::string SettingsNotSavedMessage(const std::string& folder, const std::string& language);
// What the start tells the user when the settings cannot be saved; empty
// when they can.
std::string SettingsNotice();

// One change of the settings file. Every writer of the file takes its lock
// and changes the file as it is now, so writers never undo each other's
// changes, however long each ran before; the change is saved once,
// atomically, so a kill leaves the old file or the new one. Made while the
// settings cannot be saved at all, it raises SettingsNotSavedMessage before
// anything else.
class TSettingsUpdate {
public:
    TSettingsUpdate();
    TProfileFile& File() { return FFile; }
    void Save() { FFile.Save(); }

private:
    TSettingsUpdate(const std::string& path);

    TLockedFile FLock;
    TProfileFile FFile;
};
// A settings update of one key.
void WriteSetting(const std::string& section, const std::string& key, const std::string& value);

// The main window's part of the settings as the load read them. A value the
// load did not reach, or found no such key for (the open filter), is empty.
struct TWindowSettings {
    std::optional<int> Width, Height, Left, Top;
    std::optional<bool> Maximized;
    std::optional<int> FolderView;
    std::vector<std::string> DestinationHistory;
    std::optional<std::string> Destination;
    bool FixedFolder = false;  // the destination is the options' fixed folder
    std::optional<std::string> OpenFilter;
};

// What the settings save keeps of the main window: its normal bounds, also
// while it is maximized.
struct TWindowState {
    std::string Destination;
    std::vector<std::string> DestinationHistory;
    bool Maximized = false;
    int Left = 0, Top = 0, Width = 0, Height = 0;
    int FolderView = 0;
};

// What the settings load fills and the settings save reads: the main window.
class TSettingsTarget {
public:
    virtual ~TSettingsTarget() = default;
    virtual void PrepareWindow(const std::string& copyrightLine) = 0;
    // Puts what the load read in place, in the order of the fields.
    virtual void ApplySettings(const TWindowSettings& settings) = 0;
    // The state to save; a maximized window is made normal on the way.
    virtual TWindowState WindowState() = 0;
};

// The main window as the options change it while it is open: the open
// dialog's filter and the destination box.
class TMainWindowTarget {
public:
    virtual ~TMainWindowTarget() = default;
    virtual void SetOpenFilter(const std::string& filter) = 0;
    // The destination box: its folder, and whether it is the options' fixed one.
    virtual void SetDestination(const std::string& folder, bool fixedFolder) = 0;
    virtual std::string DestinationText() const = 0;
};

// Reads every setting in its fixed order into the window and the context,
// with where the program and its settings live; a conversion error ends the
// load at that step, with the values read so far in place. A temporary
// folder that cannot be had is refused where it is used, not here.
void LoadSettings(TSettingsTarget& target, TProgramContext& context, const std::string& firstArgument);
// Saves the window's state as a settings update; nothing when the settings
// cannot be saved, which the start has told the user.
void SaveSettings(TSettingsTarget& target);
// Whether an archive named at start is opened: unless Shell is exactly
// "False". Read from the settings file at each call.
bool ShellArgumentTaken();
// Whether the splash shows at start: anything but exactly "False".
bool SplashWanted(const std::string& settingsPath);
// The open dialog's filter: Def0, Def1, ... joined by "|"; empty for none.
std::string OpenFilterOf(const TProfileFile& settings);

// The settings that the options dialog applies.
struct TUModDef {
    std::string Description;
    std::string Extension;
};
struct TOptionsSettings {
    std::string LanguageName;
    std::vector<TUModDef> Defs;
    bool StdExtract = false;
    std::string StdFolder;
    bool Splash = true;
    bool LogFile = false;
    bool Shell = false;
    bool NoManifest = false;
};

// The file managers' entry and its Shell setting, switched in the one order
// that never lets the setting claim an entry that is not there: on, the
// entry is written before Shell=True is stored; off, Shell=False is stored
// before the entry goes. A step that fails ends the switch there.
struct TShellSwitch {
    std::function<void()> WriteEntry;
    std::function<void(bool on)> StoreShell;
    std::function<void()> RemoveEntry;
};
void SwitchShellEntry(bool on, const TShellSwitch& steps);

// What the options write changes beyond the settings file.
class TOptionsTarget {
public:
    virtual ~TOptionsTarget() = default;
    // Puts the language on the windows; storing it is the write's.
    virtual void ApplyLanguage(const std::string& name) = 0;
    virtual void SetOpenFilter(const std::string& filter) = 0;
    // The main window's destination box: fixed to `folder`, or free again
    // with the text it has.
    virtual void SetDestinationFixed(bool fixed, const std::string& folder) = 0;
    // With the menu text of the language current by then.
    virtual void RegisterShellEntry() = 0;
    virtual void RemoveShellEntry() = 0;
};

extern const char* const DEFAULT_OPEN_FILTER;

// Applies the language, changes the settings file in one settings update and
// tells the target, in a fixed order. The file entry is registered before
// the update is saved with Shell=True, and removed after it is saved with
// Shell=False, so the file never claims an entry that is not there. A
// refused entry ends the write there, saving what came before it; a refused
// save changes nothing in the file. Either way the context's flags keep their
// values. The chosen language is the context's from the start, so the
// combined entry and the menu text are in that language. The games written
// are the context's.
void WriteOptionsSettings(const TOptionsSettings& options, TProgramContext& context, TOptionsTarget& target);
