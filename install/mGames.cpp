#include "install/mGames.h"

#include "platform/Conversions.h"
#include "platform/Paths.h"
#include "platform/ProfileFile.h"
#include "platform/StringCompare.h"

#include <algorithm>
#include <sys/stat.h>

void TGameList::LoadGames(const TProfileFile& settings) {
    if (!settings.SectionExists("InstalledGames")) return;
    const int count = StrToIntDef(settings.ReadString("InstalledGames", "NumGames"), 0);
    for (int n = 0; n < count; ++n) {
        const std::string packed = settings.ReadString("InstalledGames", "Game" + std::to_string(n));
        FEntries.push_back({GetField(packed, "|", 1), GetField(packed, "|", 2)});
    }
    Sort();
}

void TGameList::AddGame(const std::string& name, const std::string& folder) {
    FEntries.push_back({name, folder});
    Sort();
}

void TGameList::ChangeGame(size_t index, const std::string& name, const std::string& folder) {
    FEntries.at(index) = {name, folder};
    Sort();
}

void TGameList::DeleteGame(size_t index) {
    FEntries.erase(FEntries.begin() + static_cast<std::ptrdiff_t>(index));
}

void TGameList::DeleteAllGames() {
    FEntries.clear();
}

void TGameList::Sort() {
    std::stable_sort(FEntries.begin(), FEntries.end(), [](const TGameEntry& a, const TGameEntry& b) {
        return lstrcmpA(a.Name, b.Name) < 0;
    });
}

bool IsGameFolder(const std::string& folder) {
    struct stat info {};
    return ::stat(ResolveCase(folder + "\\System\\Setup.exe").c_str(), &info) == 0 && S_ISREG(info.st_mode);
}
