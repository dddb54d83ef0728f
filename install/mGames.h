#pragma once

#include <string>
#include <vector>

class TProfileFile;

struct TGameEntry {
    std::string Name;
    std::string Folder;
};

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
    void ChangeGame(size_t index, const std::string& name, const std::string& folder);
    void DeleteGame(size_t index);
    void DeleteAllGames();

private:
    void Sort();

    std::vector<TGameEntry> FEntries;
};

// True when the folder holds System\Setup.exe.
bool IsGameFolder(const std::string& folder);
