#pragma once

#include "app/mProgramValues.h"
#include "platform/Conversions.h"
#include "platform/ProgramFolder.h"

#include <string>
#include <vector>

class TProfileFile;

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
// first time.
std::string SettingsFilePath();
std::string ChooseSettingsFile(const std::string& programFolder, bool programFolderWritable);

// What the settings load fills and the settings save reads: the main window.
class TSettingsTarget {
public:
    virtual ~TSettingsTarget() = default;
    virtual void PrepareWindow(const std::string& copyrightLine) = 0;
    virtual void SetWindowWidth(int width) = 0;
    virtual void SetWindowHeight(int height) = 0;
    virtual void SetWindowLeft(int left) = 0;
    virtual void SetWindowTop(int top) = 0;
    virtual void SetMaximized(bool maximized) = 0;
    virtual void SetFolderView(int width) = 0;
    virtual void AddDestinationHistory(const std::string& folder) = 0;
    virtual void SetDestination(const std::string& folder, bool fixedFolder) = 0;
    virtual void SetOpenFilter(const std::string& filter) = 0;

    virtual std::string DestinationText() const = 0;
    virtual std::vector<std::string> DestinationHistory() const = 0;
    virtual bool IsMaximized() const = 0;
    virtual void RestoreNormalState() = 0;
    virtual int WindowLeft() const = 0;
    virtual int WindowTop() const = 0;
    virtual int WindowWidth() const = 0;
    virtual int WindowHeight() const = 0;
    virtual int FolderView() const = 0;
};

// Reads every setting in its fixed order; a conversion error ends the load
// at that step, with the values read so far in place.
void LoadSettings(TSettingsTarget& target, const std::string& firstArgument);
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

// What the options write changes beyond the settings file.
class TOptionsTarget {
public:
    virtual ~TOptionsTarget() = default;
    virtual void ApplyLanguage(const std::string& name, bool store) = 0;
    virtual void SetOpenFilter(const std::string& filter) = 0;
    // The main window's destination box: fixed to `folder`, or free again
    // with the text it has.
    virtual void SetDestinationFixed(bool fixed, const std::string& folder) = 0;
    // With the menu text of the language current by then.
    virtual void RegisterShellEntry() = 0;
    virtual void RemoveShellEntry() = 0;
};

extern const char* const DEFAULT_OPEN_FILTER;

// Applies the language, rewrites the settings file and tells the target, in
// a fixed order. A refused write ends it there: what was written stays, and
// the in-memory flags keep their values. The chosen language is current from
// the start, so the combined entry and the menu text are in that language.
void WriteOptionsSettings(const TOptionsSettings& options, const TGameList& games, TOptionsTarget& target);
