// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/mFunctions.h"

#include "app/mLanguage.h"
#include "platform/AtomicFile.h"
#include "platform/Clock.h"
#include "platform/Exception.h"
#include "platform/FileSystemPath.h"
#include "platform/SettingsFolders.h"
#include "platform/Streams.h"
#include "platform/TempFolder.h"
#include "platform/TextCodec.h"

#include <ctime>
#include <filesystem>

namespace fs = std::filesystem;

// Finds the settings file, reads it into the program's context and the main window at start, and
// writes changes back. ChooseSettingsFile decides between the file beside the program and the
// user's own copy, and the other functions reach that choice through SettingsLocation. Writers
// make a TSettingsUpdate, which takes the lock, set their values in its file and then call Save.
// Readers open a TProfileFile without the lock. The keys and the text forms written here must stay
// the ones that ReadSettings expects.
const char* const PRODUCT_NAME = "Tarnwick";
const char* const MAKER_NAME = "The Tarnwick developers";
const char* const MAKER_WEB_ADDRESS = "https://tarnwick.example.org/";
const char* const BUILD_TEXT = "v1.4 [09.06.2004]";
const char* const DEFAULT_OPEN_FILTER = "Unreal Modules|*.umod;*.ut2mod;*.u2mod;*.xmod;*.ut4mod";

namespace {

const char* const kMain = "Main";
const char* const kSettingsFileName = "Tarnwick.ini";

// The first number is stored in the caller's variable before the second is converted, so "640,x"
// still leaves 640 in place when the second field raises an error.
std::pair<int, int> ReadPair(const TProfileFile& settings, const char* key, std::optional<int>& first) {
    const std::string pair = settings.ReadString(kMain, key);
    first = StrToInt(GetField(pair, ",", 1));
    return {*first, StrToInt(GetField(pair, ",", 2))};
}

std::string Numbered(const char* prefix, int n) {
    return prefix + std::to_string(n);
}

// SplashWanted compares with this exact "False", so the spelling and the capitals matter.
std::string BoolText(bool value) {
    return value ? "True" : "False";
}

bool PathPresent(const std::string& path) {
    std::error_code error;
    // Looks at the link and not at its target, so a link that points nowhere counts as present and
    // is not replaced by a copy of the shipped settings.
    return fs::exists(fs::symlink_status(FileSystemPath(path), error));
}

// The user's copy of the shipped settings, theirs to change whatever the
// shipped file allows; false when it could not be written. The shipped file
// is read as settings are read, so that nothing in its place can hang the
// start.
bool CopyShippedSettings(const std::string& shipped, const std::string& own) {
    std::string bytes;
    // One byte more than the limit is asked for, which tells a file of exactly the limit from one
    // that is too large.
    if (!TryReadFileHead(shipped, TProfileFile::kMaxFileSize + 1, bytes) || bytes.size() > TProfileFile::kMaxFileSize)
        return true;  // nothing to copy: the settings start empty
    try {
        WriteFileAtomically(own, bytes);
    } catch (const Exception&) {
        return false;
    }
    return true;
}

std::string WritableSettingsPath() {
    const TSettingsLocation location = SettingsLocation();
    // Raised before any lock is taken, since the path is worked out before the lock is made.
    if (!location.UnwritableFolder.empty()) throw Exception(SettingsNotSavedMessage(location.UnwritableFolder));
    return location.Path;
}

// Beside the settings file, which is replaced as a whole and so cannot carry
// the lock itself.
std::string LockPathOf(const std::string& settingsPath) {
    // "/home/a/Tarnwick.ini" gives "/home/a/.Tarnwick.ini.lock". A path without a separator works
    // too: npos + 1 wraps to 0, and the whole path is taken as the name.
    const size_t separator = settingsPath.find_last_of("/\\") + 1;
    return settingsPath.substr(0, separator) + "." + settingsPath.substr(separator) + ".lock";
}

std::string NotSavedMessage(const std::string& text, const std::string& folder) {
    const std::string why =
        text.empty() ? "The settings cannot be saved, because this folder cannot be written:" : text;
    return DisplayText(why + " \"" + folder + "\"");
}

// The temporary folder is made ready at start, and what a killed run left in
// it goes. One that cannot be had (a link or another user's folder in its
// place) keeps no setting from loading: the music preview and the installer
// logo refuse it when they need it.
void PrepareTempFolder() {
    try {
        CreateTempFolder();
        RemoveStaleTemporaries(TempFolder());
    } catch (const Exception&) {
    }
}

}  // namespace

std::string CopyrightLine() {
    const std::time_t now = std::time(nullptr);
    const std::tm local = LocalTime(now);
    // The sign is written as its UTF-8 bytes, and tm_year counts from 1900: 126 gives 2026.
    return std::string("Copyright \xC2\xA9 ") + MAKER_NAME + ", " + std::to_string(1900 + local.tm_year);
}

TSettingsLocation ChooseSettingsFile(const std::string& programFolder, bool programFolderWritable) {
    // The name is appended directly, so programFolder must end with a separator.
    const std::string beside = programFolder + kSettingsFileName;
    if (programFolderWritable) return {beside, ""};
    const std::string folder = UserConfigFolder() + "/Tarnwick";
    const std::string own = folder + "/" + kSettingsFileName;
    // Noted before anything is created: the shipped settings are copied only for a user who has
    // none, and an existing file is never overwritten by them.
    const bool present = PathPresent(own);
    if (!present) {
        std::error_code error;
        // A failure is not looked at here because the FolderWritable test below finds it.
        fs::create_directories(FileSystemPath(folder), error);
    }
    // The copy is tried only in a writable folder without settings of its own. On failure the path
    // still names a file to read, the user's if there was one and else the shipped one, and the
    // filled UnwritableFolder tells writers to keep off.
    if (!FolderWritable(folder) || (!present && !CopyShippedSettings(beside, own)))
        return {present ? own : beside, folder};
    return {own, ""};
}

TSettingsLocation SettingsLocation() {
    const std::string folder = ProgramFolder();
    // Worked out anew at each call, and not only a query: the first call may create the user's
    // folder and copy the shipped settings into it.
    return ChooseSettingsFile(folder, SettingsBesideProgramWritable(folder, folder + kSettingsFileName));
}

std::string SettingsFilePath() {
    // Drops the word on whether the file can be written, so this path is for reading; writers go
    // through TSettingsUpdate.
    return SettingsLocation().Path;
}

std::string SettingsNotSavedMessage(const std::string& folder) {
    return NotSavedMessage(LanguageText(70), folder);
}

std::string SettingsNotSavedMessage(const std::string& folder, const std::string& language) {
    // For a named language instead of the current one.
    return NotSavedMessage(LanguageTextIn(language, 70), folder);
}

std::string SettingsNotice() {
    const std::string folder = SettingsLocation().UnwritableFolder;
    // An empty text means that there is nothing to tell the user.
    if (folder.empty()) return {};
    return SettingsNotSavedMessage(folder) + "\n\n" +
           DisplayText(LanguageTextOr(71, "Changes to the settings are not kept while it cannot be written."));
}

// Raises an Exception with a message for the user when the settings cannot be written.
TSettingsUpdate::TSettingsUpdate() : TSettingsUpdate(WritableSettingsPath()) {}

// The lock has to be held before the file is opened, or a change saved by another run in between
// would be overwritten. Members are initialised in the order of their declaration, so FLock must
// stand before FFile in the class.
TSettingsUpdate::TSettingsUpdate(const std::string& path) : FLock(LockPathOf(path)), FFile(path) {}

void WriteSetting(const std::string& section, const std::string& key, const std::string& value) {
    TSettingsUpdate update;
    update.File().WriteString(section, key, value);
    update.Save();
}

std::string OpenFilterOf(const TProfileFile& settings) {
    const int count = settings.ReadListCount("UModDefs", "NumDefs", "Def");
    std::string filter;
    for (int n = 0; n < count; ++n) {
        const std::string def = settings.ReadString("UModDefs", Numbered("Def", n));
        // Each definition is itself "Text|patterns", so "A|*.a" and "B|*.b" join to "A|*.a|B|*.b",
        // the form that NameFilters splits into pairs. No definitions give an empty filter.
        filter = n == 0 ? def : filter + "|" + def;
    }
    return filter;
}

namespace {

// A conversion error ends the reading at its step; what was read before it
// is put in place all the same.
void ReadSettings(const TProfileFile& settings, TProgramContext& context, TWindowSettings& window,
                  const std::string& firstArgument) {
    context.bNoManifest = StrToBool(settings.ReadString(kMain, "bNoManifest"));
    context.bLogFile = StrToBool(settings.ReadString(kMain, "bLogFile"));
    context.SetLanguage(settings.ReadString(kMain, "Language"));
    // Width and Left are filled through ReadPair's reference, Height and Top from its result. The
    // order within the text is width before height and left before top, as SaveSettings writes
    // them.
    window.Height = ReadPair(settings, "HWndSize", window.Width).second;
    window.Top = ReadPair(settings, "HWndPos", window.Left).second;
    window.Maximized = IsTrueIfTrue(settings.ReadString(kMain, "bMaximized"));
    window.FolderView = StrToIntDef(settings.ReadString(kMain, "FolderView"), 0);

    const int historyCount = settings.ReadListCount("PathMRU", "NumMRU", "MRU");
    for (int n = 0; n < historyCount; ++n)
        window.DestinationHistory.push_back(settings.ReadString("PathMRU", Numbered("MRU", n)));

    window.FixedFolder = StrToBool(settings.ReadString(kMain, "StdExtract"));
    // StdExtract chooses the key: the fixed folder when it is on, else the folder last used.
    window.Destination = settings.ReadString(kMain, window.FixedFolder ? "StdFolder" : "DestPath");

    // Without definitions the window keeps the filter it started with.
    if (settings.ReadListCount("UModDefs", "NumDefs", "Def") > 0) window.OpenFilter = OpenFilterOf(settings);

    const int extensionCount = settings.ReadListCount("ViewableFiles", "NumFileExt", "FileExt");
    // Emptied first, so that loading again does not add to the old list.
    context.ViewableExts.clear();
    for (int n = 0; n < extensionCount; ++n)
        context.ViewableExts.push_back(settings.ReadString("ViewableFiles", Numbered("FileExt", n)));

    // With the Shell setting off, the argument is not taken over and ParamUMod stays as it was.
    if (IsTrueUnlessFalse(settings.ReadString(kMain, "Shell"))) context.ParamUMod = firstArgument;
    context.Games.LoadGames(settings);
}

}  // namespace

// Context is filled directly, while the window's values are collected and handed over in one call
// at the end. PrepareWindow therefore comes before any setting is applied, and an error in the
// settings still leaves a window with whatever was read.
void LoadSettings(TSettingsTarget& target, TProgramContext& context, const std::string& firstArgument) {
    PrepareTempFolder();
    target.PrepareWindow(CopyrightLine());
    context.ProgramFolder = ProgramFolder();
    context.SettingsPath = SettingsFilePath();
    const TProfileFile settings(context.SettingsPath);
    // A run killed while saving may have left a temporary beside the settings.
    RemoveStaleTemporaries(SlashedUtf8Path(FileSystemPath(settings.Path()).parent_path()));
    TWindowSettings window;
    try {
        ReadSettings(settings, context, window, firstArgument);
    } catch (...) {
        // The values read so far are applied before the error goes on to the caller, so a bad
        // entry costs only itself and the entries after it.
        target.ApplySettings(window);
        throw;
    }
    target.ApplySettings(window);
}

void SaveSettings(TSettingsTarget& target) {
    // Returns quietly, where TSettingsUpdate would raise an error; SettingsNotice has the text
    // that tells the user about it.
    if (!SettingsLocation().UnwritableFolder.empty()) return;
    TSettingsUpdate update;
    TProfileFile& settings = update.File();
    const TWindowState window = target.WindowState();
    settings.WriteString(kMain, "DestPath", window.Destination);
    // Removes the old entries first: going from five folders to three would otherwise leave MRU3
    // and MRU4 behind.
    settings.EraseSection("PathMRU");
    const std::vector<std::string>& history = window.DestinationHistory;
    settings.WriteString("PathMRU", "NumMRU", std::to_string(history.size()));
    for (size_t n = 0; n < history.size(); ++n)
        settings.WriteString("PathMRU", Numbered("MRU", static_cast<int>(n)), history[n]);
    settings.WriteString(kMain, "bMaximized", BoolText(window.Maximized));
    settings.WriteString(kMain, "HWndPos", std::to_string(window.Left) + "," + std::to_string(window.Top));
    settings.WriteString(kMain, "HWndSize", std::to_string(window.Width) + "," + std::to_string(window.Height));
    settings.WriteString(kMain, "FolderView", std::to_string(window.FolderView));
    update.Save();
}

bool ShellArgumentTaken() {
    return IsTrueUnlessFalse(TProfileFile(SettingsFilePath()).ReadString(kMain, "Shell"));
}

bool SplashWanted(const std::string& settingsPath) {
    // Only the exact text "False" turns the splash off; a missing key reads as empty and shows it.
    return TProfileFile(settingsPath).ReadString(kMain, "Splash", "") != "False";
}

// The order makes a failure harmless to the setting: Shell is stored as on only after the entry
// has been written, and is stored as off before the entry is removed. If a step raises an error,
// the one after it does not run.
void SwitchShellEntry(bool on, const TShellSwitch& steps) {
    if (on) {
        steps.WriteEntry();
        steps.StoreShell(true);
    } else {
        steps.StoreShell(false);
        steps.RemoveEntry();
    }
}

void WriteOptionsSettings(const TOptionsSettings& options, TProgramContext& context, TOptionsTarget& target) {
    const TGameList& games = context.Games;
    // The language changes before LanguageText(21) is fetched for Def0 below.
    target.ApplyLanguage(options.LanguageName);
    context.SetLanguage(options.LanguageName);
    // The lock is held from here to the end of the function, the steps for the shell entry
    // included.
    TSettingsUpdate update;
    TProfileFile& settings = update.File();
    // A language without a file is not stored, and the file keeps its former one.
    if (LanguageFileExists(options.LanguageName)) settings.WriteString(kMain, "Language", options.LanguageName);
    settings.EraseSection("InstalledGames");
    settings.EraseSection("UModDefs");
    // One more than the definitions, because Def0 is the combined entry: two definitions give
    // NumDefs 3, with Def0, Def1 and Def2.
    settings.WriteString("UModDefs", "NumDefs", std::to_string(options.Defs.size() + 1));
    settings.WriteString("InstalledGames", "NumGames", std::to_string(games.Count()));

    std::string patterns;
    // The semicolon goes before each pattern but the first: "*.a" and "*.b" give "*.a;*.b".
    for (size_t n = 0; n < options.Defs.size(); ++n) patterns += (n ? ";" : "") + options.Defs[n].Extension;
    settings.WriteString("UModDefs", "Def0", LanguageText(21) + "|" + patterns);
    // Shifted by one to leave Def0 free, so Defs[0] is written as Def1.
    for (size_t n = 0; n < options.Defs.size(); ++n)
        settings.WriteString("UModDefs", Numbered("Def", static_cast<int>(n + 1)),
                             options.Defs[n].Description + "|" + options.Defs[n].Extension);
    for (size_t n = 0; n < games.Count(); ++n)
        settings.WriteString("InstalledGames", Numbered("Game", static_cast<int>(n)), PackedGame(games[n]));
    // Read back from the values just set, so that the window's filter is built by the same code as
    // at the next start.
    target.SetOpenFilter(OpenFilterOf(settings));

    settings.WriteString(kMain, "StdExtract", BoolText(options.StdExtract));
    // Written only while the fixed folder is on, so turning it off keeps the last folder in the
    // file.
    if (options.StdExtract) settings.WriteString(kMain, "StdFolder", options.StdFolder);
    target.SetDestinationFixed(options.StdExtract, options.StdFolder);
    settings.WriteString(kMain, "Splash", BoolText(options.Splash));
    settings.WriteString(kMain, "bLogFile", BoolText(options.LogFile));
    const auto registerEntry = [&] {
        try {
            target.RegisterShellEntry();
        } catch (const std::exception&) {
            // The entry failed before storeShell ran, so the other options are saved here, while
            // Shell and bNoManifest keep their former values in the file.
            update.Save();
            throw;
        }
    };
    const auto storeShell = [&](bool on) {
        settings.WriteString(kMain, "Shell", BoolText(on));
        settings.WriteString(kMain, "bNoManifest", BoolText(options.NoManifest));
        // The normal save for all the options set above, not just for these two keys.
        update.Save();
    };
    // Switching on runs registerEntry and then storeShell; switching off runs storeShell and then
    // RemoveShellEntry, so the options are already saved if the removal fails.
    SwitchShellEntry(options.Shell, {registerEntry, storeShell, [&] { target.RemoveShellEntry(); }});
    // With no definitions Def0 has a caption but no patterns, so the window gets the built-in
    // filter in place of the one set above.
    if (options.Defs.empty()) target.SetOpenFilter(DEFAULT_OPEN_FILTER);
    // Changed last: an error from the shell entry leaves both flags of the running program as they
    // were.
    context.bLogFile = options.LogFile;
    context.bNoManifest = options.NoManifest;
}
