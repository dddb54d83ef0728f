// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/WinePrefix.h"

#include "platform/Paths.h"
#include "platform/Registry.h"
#include "platform/SteamLibraries.h"
#include "platform/TextCodec.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <pwd.h>
#include <set>
#include <unistd.h>

namespace {

// Finds the Wine prefixes a game may live in and turns a game's drive path into a path on this
// system. WinePrefixes puts the default prefix first, then those found in the Steam libraries, and
// drops missing folders and repeats. ResolveGamePath and PrefixEnvironment both take their prefix
// through GamePrefix, so a path is looked up in the same prefix that the environment names. The
// home folder comes from HOME, or from the user database when that is unset or empty.
std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home && *home) return home;
    const passwd* user = ::getpwuid(::getuid());
    return user && user->pw_dir ? user->pw_dir : "";
}

// Works on the text alone, so links stay as written and the folder need not exist. Normalising
// leaves a trailing slash: "/w/a/../b/" becomes "/w/b/" and then "/w/b", while "/" keeps its one
// character.
std::string AbsoluteFolder(const std::string& path) {
    std::string folder = std::filesystem::absolute(path).lexically_normal();
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

// Empty when the path does not exist or cannot be followed, which WinePrefixes takes as a reason
// to skip it.
std::string RealPath(const std::string& path) {
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) ? resolved : "";
}

bool IsAppId(const std::string& name) {
    return !name.empty() && name.size() <= 20 && name.find_first_not_of("0123456789") == std::string::npos;
}

// The appid folders of a library's compatdata, in numeric order.
std::vector<std::string> AppIds(const std::string& library) {
    std::vector<std::string> ids;
    if (DIR* dir = ::opendir((library + "/steamapps/compatdata").c_str())) {
        while (const dirent* item = ::readdir(dir))
            if (IsAppId(item->d_name)) ids.push_back(item->d_name);
        ::closedir(dir);
    }
    // Compares digits without converting them, so a long id cannot overflow: the shorter one is
    // smaller, which puts "70" before "400" and "400" before "1200".
    std::sort(ids.begin(), ids.end(), [](const std::string& a, const std::string& b) {
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    return ids;
}

std::vector<std::string> ProtonPrefixes() {
    const std::string home = HomeFolder();
    if (home.empty()) return {};
    std::vector<std::string> prefixes;
    // Both roots may lead to one folder through a link; the repeats are left in here, as
    // WinePrefixes compares real paths.
    for (const std::string& steam : {home + "/.steam/steam", home + "/.local/share/Steam"}) {
        std::vector<std::string> libraries = {steam};
        for (const std::string& library : SteamLibraryFolders(steam)) libraries.push_back(library);
        for (const std::string& library : libraries)
            for (const std::string& id : AppIds(library))
                prefixes.push_back(library + "/steamapps/compatdata/" + id + "/pfx");
    }
    return prefixes;
}

// The components of a drive path below the drive's root, with "." left out
// and ".." taking away the one before it, as Windows does.
std::vector<std::string> DriveComponents(const std::string& path) {
    std::vector<std::string> components;
    std::string current;
    const auto take = [&] {
        if (current == "..") {
            // At the root there is nothing to take away, so "C:\..\a" stays on the drive and gives
            // "a".
            if (!components.empty()) components.pop_back();
        } else if (!current.empty() && current != ".") {
            components.push_back(current);
        }
        current.clear();
    };
    // Starts behind the drive letter and colon; "C:\a\.\b\..\c" gives "a", "c".
    for (size_t i = 2; i < path.size(); ++i) {
        if (path[i] == '\\' || path[i] == '/')
            take();
        else
            current += path[i];
    }
    // The last component has no separator behind it to trigger this.
    take();
    return components;
}

}  // namespace

std::string DefaultWinePrefix() {
    const char* prefix = std::getenv("WINEPREFIX");
    if (prefix && *prefix) return AbsoluteFolder(prefix);
    return AbsoluteFolder(HomeFolder() + "/.wine");
}

std::string GamePrefix(const std::string& prefix) {
    // A relative prefix counts as none given.
    return !prefix.empty() && prefix[0] == '/' ? prefix : DefaultWinePrefix();
}

std::vector<std::string> WinePrefixes() {
    std::vector<std::string> candidates = {DefaultWinePrefix()};
    for (const std::string& prefix : ProtonPrefixes()) candidates.push_back(prefix);
    std::vector<std::string> prefixes;
    std::set<std::string> seen;
    for (const std::string& prefix : candidates) {
        const std::string real = RealPath(prefix);
        std::error_code error;
        // The real path only serves to spot repeats; the caller gets the first spelling found. The
        // insert comes last so that only existing folders are marked as seen.
        if (!real.empty() && std::filesystem::is_directory(real, error) && seen.insert(real).second)
            prefixes.push_back(prefix);
    }
    return prefixes;
}

std::string ResolveGamePath(const std::string& path, const std::string& prefix) {
    if (!IsDrivePath(path)) return ResolveCase(path);
    TPathResolver resolver;
    const std::string dosDevices = AbsoluteFolder(GamePrefix(prefix)) + "/dosdevices";
    // Wine keeps its drives as lower-case links in this folder, so "C:\Games" starts at
    // "dosdevices/c:" and goes on from there one component at a time.
    std::string resolved = resolver.ResolveIn(dosDevices, std::string(1, LowerAscii(path[0])) + ":");
    for (const std::string& component : DriveComponents(path)) resolved = resolver.ResolveIn(resolved, component);
    return resolved;
}

std::unique_ptr<TRegistryReader> PrefixRegistry(const std::string& prefix) {
    return std::make_unique<TRegistry>(prefix + "/system.reg");
}

std::vector<std::pair<std::string, std::string>> PrefixEnvironment(const std::string& prefix) {
    return {{"WINEPREFIX", GamePrefix(prefix)}};
}
