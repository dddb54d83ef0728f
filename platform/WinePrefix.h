#pragma once

#include <string>
#include <vector>

// The games run under Wine, each in a prefix: a folder with the registry
// file system.reg and, in dosdevices/, one link per drive ("c:" -> ../drive_c).

// The prefix that wine takes when none is named: $WINEPREFIX, else ~/.wine.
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
std::vector<std::string> WinePrefixes();

// True for a Windows path with a drive: "C:\Games", "c:/Games", "D:".
bool IsDrivePath(const std::string& path);

// Where a game's path is on this system. A path with a drive goes through
// the prefix's dosdevices/<drive>: link; "." and ".." are taken as Windows
// takes them, never above the drive's root. Every component that exists in
// another ASCII letter case is taken as it exists. Any other path is a
// native one and used as it is.
std::string ResolveGamePath(const std::string& path, const std::string& prefix);
