// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>
#include <vector>

class TProfileFile;

struct TGameEntry {
    std::string Name;
    std::string Folder;  // exactly as entered or read
    // The Wine prefix the game was found in; empty for a game entered by hand
    // or loaded from a settings file without one, which runs in the default
    // prefix.
    std::string Prefix;
};

// The settings file's Game<n> value: name|folder, and |prefix when the game
// has one.
std::string PackedGame(const TGameEntry& game);

// The known games, in list order.
class TGameList {
public:
    const std::vector<TGameEntry>& Entries() const { return FEntries; }
    size_t Count() const { return FEntries.size(); }
    const TGameEntry& operator[](size_t index) const { return FEntries[index]; }

    // Appends the games of the settings file's InstalledGames section, then
    // sorts; does nothing when the section is missing.
    void LoadGames(const TProfileFile& settings);
    void AddGame(const std::string& name, const std::string& folder);
    // A changed game keeps its prefix.
    void ChangeGame(size_t index, const std::string& name, const std::string& folder);
    void DeleteGame(size_t index);
    void DeleteAllGames();
    // Replaces the list with the games that the registries of the Wine
    // prefixes name (WinePrefixes), in their order and unsorted: per prefix
    // the 32-bit view's games, then the others; a name met before, in any
    // letter case, is left out. A Folder value that is not a string ends the
    // search with the games found before it kept; the registry's read error
    // is returned then, and nothing otherwise.
    std::string FindGames();

private:
    void Sort();

    std::vector<TGameEntry> FEntries;
};

// True when the folder holds System\Setup.exe. A folder with a drive is
// looked up through the prefix (the default one when empty).
bool IsGameFolder(const std::string& folder, const std::string& prefix = "");
