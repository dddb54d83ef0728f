// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

// Paths that the program builds are joined with backslashes. At the file
// system every backslash becomes a slash.
std::string ToNativePath(const std::string& path);

// True when the path ends with a folder separator of either kind.
bool EndsWithSeparator(const std::string& path);

// Joins an entry name of an archive to a folder with one backslash. Refuses,
// with an error naming the entry, any name that would lead out of the folder
// (a ".." component, a leading slash, a drive ("C:") or a "\\server" prefix)
// and any name with a byte below 32: a line break would add lines to the
// deinstallation log, and a NUL would cut the path short at the file system.
// On Windows it also refuses any name that Windows would change or read as
// something else than a file in the folder: a colon (a drive or a data
// stream), < > " | ? *, a device name (CON, NUL, COM1 ...) and a component
// ending in a dot or a space.
std::string JoinEntryPath(const std::string& folder, const std::string& entryName);
// True for a name that JoinEntryPath refuses.
bool IsRefusedEntryName(std::string_view entryName);
bool LeavesFolder(std::string_view entryName);
bool HasControlCharacters(std::string_view entryName);
// An entry name as messages show it: control characters as their pictures
// (U+2400 onward), never raw.
std::string ShownEntryName(const std::string& entryName);
// The refused-entry error, saying why.
[[noreturn]] void RaiseRefusedEntry(const std::string& entryName);

// Finds the on-disk spelling of a path the way Windows would: a component
// that exists in another ASCII letter case is taken as it exists, so
// SYSTEM\Foo.u lands in an existing System/ folder. Components that do not
// exist are kept as given.
//
// One resolver remembers the folders it has listed, so a run that writes many
// files into the same folders lists each folder only once; it must then be
// told of every folder entry it creates.
class TPathResolver {
public:
    // The native path with every existing component in its on-disk case.
    std::string Resolve(const std::string& path);
    // Resolves the path and creates every folder of it that is missing.
    std::string ForceDirectories(const std::string& path);
    // One name inside a folder that is already resolved.
    std::string ResolveIn(const std::string& nativeFolder, const std::string& name);
    // Records that the native path now exists.
    void Remember(const std::string& nativePath);

private:
    struct TListing {
        std::unordered_map<std::string, std::string> ByLowerCase;  // lower case -> on disk
        std::unordered_set<std::string> Names;                       // on disk
    };
    TListing& Listing(const std::string& folder);
    std::string ExistingSpelling(const std::string& folder, const std::string& name);
    std::string ResolveComponents(const std::string& path, bool create);

    std::unordered_map<std::string, TListing> FListings;
    std::unordered_map<std::string, std::string> FForced;  // folder as given -> created, native
};

// Resolves one path without keeping anything for later calls.
std::string ResolveCase(const std::string& path);
