// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

class TRegistryReader;

// The games run under Wine, each in a prefix: a folder with the registry
// file system.reg and, in dosdevices/, one link per drive ("c:" -> ../drive_c).
// On Windows the games run on the system itself: there is one "prefix", the
// empty text, whose registry is the system's, and a path with a drive is a
// native path.

// The prefix that wine takes when none is named: $WINEPREFIX, else ~/.wine.
// Empty on Windows.
std::string DefaultWinePrefix();

// The prefix a game runs in: its own when that is an absolute path, else the
// default one.
std::string GamePrefix(const std::string& prefix);

// The prefixes whose registries are searched for games, in this order and
// each once (the same real path counts once); only existing folders:
//  1. the default prefix;
//  2. every Steam Proton prefix <library>/steamapps/compatdata/<appid>/pfx,
//     for the Steam folders ~/.steam/steam and ~/.local/share/Steam and the
//     libraries their libraryfolders.vdf lists, appids in numeric order.
// On Windows the one empty entry that stands for the system.
std::vector<std::string> WinePrefixes();

// HKEY_LOCAL_MACHINE as the programs in a prefix see it: the prefix's
// system.reg, on Windows the system's registry.
std::unique_ptr<TRegistryReader> PrefixRegistry(const std::string& prefix);

// What the environment of a program started in the game's prefix sets:
// WINEPREFIX; nothing on Windows.
std::vector<std::pair<std::string, std::string>> PrefixEnvironment(const std::string& prefix);

// True for a Windows path with a drive: "C:\Games", "c:/Games", "D:".
bool IsDrivePath(const std::string& path);

// Where a game's path is on this system. A path with a drive goes through
// the prefix's dosdevices/<drive>: link; "." and ".." are taken as Windows
// takes them, never above the drive's root. Every component that exists in
// another ASCII letter case is taken as it exists. Any other path is a
// native one and used as it is. On Windows every path is used as it is: its
// file systems find any letter case themselves.
std::string ResolveGamePath(const std::string& path, const std::string& prefix);
