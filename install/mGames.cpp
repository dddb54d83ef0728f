// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "install/mGames.h"

#include "platform/Conversions.h"
#include "platform/Exception.h"
#include "platform/ProfileFile.h"
#include "platform/ProgramStarter.h"
#include "platform/Registry.h"
#include "platform/StringCompare.h"
#include "platform/TextCodec.h"
#include "platform/WinePrefix.h"

#include <algorithm>
#include <set>

namespace {

// The games' own key, and the same key as 32-bit programs on a 64-bit
// system see it; the games are 32-bit programs.
const char* const kGameKeys[] = {
    "Software\\Wow6432Node\\Unreal Technology\\Installed Apps",
    "Software\\Unreal Technology\\Installed Apps",
};

}  // namespace

// The order of the fields is a contract with LoadGames, which reads them back by position. A game
// Unreal in C:\Unreal without a prefix packs to Unreal|C:\Unreal, with no bar at the end.
std::string PackedGame(const TGameEntry& game) {
    return game.Name + "|" + game.Folder + (game.Prefix.empty() ? "" : "|" + game.Prefix);
}

void TGameList::LoadGames(const TProfileFile& settings) {
    if (!settings.SectionExists("InstalledGames")) return;
    const int count = settings.ReadListCount("InstalledGames", "NumGames", "Game");
    for (int n = 0; n < count; ++n) {
        const std::string packed = settings.ReadString("InstalledGames", "Game" + std::to_string(n));
        FEntries.push_back({GetField(packed, "|", 1), GetField(packed, "|", 2), GetField(packed, "|", 3)});
    }
    Sort();
}

void TGameList::AddGame(const std::string& name, const std::string& folder) {
    FEntries.push_back({name, folder, ""});
    Sort();
}

void TGameList::ChangeGame(size_t index, const std::string& name, const std::string& folder) {
    // The index is checked here: one past the end throws std::out_of_range before anything is
    // changed.
    TGameEntry& game = FEntries.at(index);
    game.Name = name;
    game.Folder = folder;
    Sort();
}

void TGameList::DeleteGame(size_t index) {
    // The index must be below Count(), since erasing at the end position is undefined.
    FEntries.erase(FEntries.begin() + static_cast<std::ptrdiff_t>(index));
}

void TGameList::DeleteAllGames() {
    FEntries.clear();
}

std::string TGameList::FindGames() {
    // The old entries go before the search starts, so games added by hand are lost even when the
    // search fails.
    FEntries.clear();
    std::set<std::string> names;
    try {
        for (const std::string& prefix : WinePrefixes()) {
            const std::unique_ptr<TRegistryReader> registry = PrefixRegistry(prefix);
            for (const char* gameKey : kGameKeys) {
                for (const std::string& name : registry->GetKeyNames(gameKey)) {
                    // The set holds lower-case names across all prefixes, so Unreal in a later
                    // prefix is skipped once UNREAL was found in an earlier one. The entry keeps
                    // the spelling met first.
                    if (!names.insert(LowerAscii(name)).second) continue;
                    FEntries.push_back(
                        {name, registry->ReadString(gameKey + std::string("\\") + name, "Folder"), prefix});
                }
            }
        }
    } catch (const Exception& error) {
        return error.what();
    }
    return {};
}

// Games whose names compare equal keep their order. Sorting can move any entry, so an index taken
// before AddGame or ChangeGame may name another game afterwards.
void TGameList::Sort() {
    std::stable_sort(FEntries.begin(), FEntries.end(), [](const TGameEntry& a, const TGameEntry& b) {
        return lstrcmpA(a.Name, b.Name) < 0;
    });
}

bool IsGameFolder(const std::string& folder, const std::string& prefix) {
    return IsExistingFile(ResolveGamePath(folder + "\\System\\Setup.exe", prefix));
}
