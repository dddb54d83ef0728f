// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/Paths.h"

#include "platform/Exception.h"
#include "platform/PathsSystem.h"
#include "platform/TextCodec.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <vector>

namespace {

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

// Runs of separators count as one and those at either end vanish: "a//b\" gives "a" and "b". A
// caller that needs the root or a trailing slash has to keep it itself.
std::vector<std::string> SplitComponents(const std::string& path) {
    std::vector<std::string> components;
    std::string current;
    for (char c : path) {
        if (IsSeparator(c)) {
            if (!current.empty()) components.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) components.push_back(current);
    return components;
}

}  // namespace

// Looked at where it lies, as a run checks every name it writes first.
bool LeavesFolder(std::string_view entryName) {
    if (entryName.empty()) return false;
    if (entryName[0] == '/') return true;
    if (entryName.size() >= 2 && IsSeparator(entryName[0]) && IsSeparator(entryName[1])) return true;
    const char first = LowerAscii(entryName[0]);
    // A drive prefix is refused on every system, with or without a slash after it, so "c:x" is
    // caught as well as "C:\x".
    if (entryName.size() >= 2 && first >= 'a' && first <= 'z' && entryName[1] == ':') return true;
    // Only a whole component counts: "a/../b" is stopped at positions 2 to 4, while "..a" is no
    // parent reference and goes on to the system's own check.
    for (size_t start = 0; start < entryName.size();) {
        size_t end = start;
        while (end < entryName.size() && !IsSeparator(entryName[end])) ++end;
        const std::string_view component = entryName.substr(start, end - start);
        if (component == ".." || SystemAltersComponent(component)) return true;
        start = end + 1;
    }
    return false;
}

namespace {

// An empty folder stands for the current one; adding a slash to it would turn the relative "name"
// into "/name" at the root.
std::string ChildPath(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    if (folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

// The path without trailing slashes, its root excepted.
std::string WithoutTrailingSlashes(std::string path) {
    // At least one character stays, so "/" does not shrink to the empty path, which means the
    // current folder. "a//" becomes "a".
    const size_t keep = std::max<size_t>(1, NativeRootLength(path));
    while (path.size() > keep && path.back() == '/') path.pop_back();
    return path;
}

}  // namespace

std::string ToNativePath(const std::string& path) {
    std::string native = path;
    for (char& c : native)
        if (c == '\\') c = '/';
    return native;
}

bool EndsWithSeparator(const std::string& path) {
    return !path.empty() && IsSeparator(path.back());
}

bool IsRefusedEntryName(std::string_view entryName) {
    const bool wildcards = WildcardsRefusedInNames() && entryName.find_first_of("*?") != std::string_view::npos;
    return wildcards || LeavesFolder(entryName) || HasControlCharacters(entryName);
}

// The check comes before the join, as afterwards the entry's part could no longer be told from the
// folder's.
std::string JoinEntryPath(const std::string& folder, const std::string& entryName) {
    if (IsRefusedEntryName(entryName)) RaiseRefusedEntry(entryName);
    return folder + "\\" + entryName;
}

bool HasControlCharacters(std::string_view entryName) {
    // Plain char may be signed: without the cast, UTF-8 bytes such as 0xC3 would be negative there
    // and count as below 32.
    return std::any_of(entryName.begin(), entryName.end(), [](char c) { return static_cast<uint8_t>(c) < 32; });
}

std::string ShownEntryName(const std::string& entryName) {
    return ShownText(entryName);
}

// When several reasons apply, control characters are the one reported. The name goes through
// ShownEntryName, so the message itself stays free of them.
void RaiseRefusedEntry(const std::string& entryName) {
    const std::string reason = HasControlCharacters(entryName) ? "\" has control characters in its name"
                                                               : "\" would be written outside the destination folder";
    throw Exception("The entry \"" + ShownEntryName(entryName) + reason + " and was refused.");
}

// An empty result is kept too, so a folder listed while missing or unreadable stays empty here
// until Remember adds to it. The returned reference survives later insertions, since an
// unordered_map does not move its elements.
TPathResolver::TListing& TPathResolver::Listing(const std::string& folder) {
    auto found = FListings.find(folder);
    if (found != FListings.end()) return found->second;
    TListing listing;
    for (const std::string& name : FolderEntryNames(folder)) {
        listing.Names.insert(name);
        auto [slot, added] = listing.ByLowerCase.emplace(LowerAscii(name), name);
        // Two spellings of one name: always land in the same one.
        if (!added && name < slot->second) slot->second = name;
    }
    return FListings.emplace(folder, std::move(listing)).first->second;
}

// A folder listed before answers from memory; any other is asked for the
// exact name first, so most look-ups never list a folder.
std::string TPathResolver::ExistingSpelling(const std::string& folder, const std::string& name) {
    // Folder listings leave these two out, so a look-up would take them for missing.
    if (name == "." || name == "..") return name;
    auto cached = FListings.find(folder);
    if (cached == FListings.end()) {
        std::string spelling = SpellingInFolder(folder, name);
        if (!spelling.empty()) return spelling;
    }
    const TListing& listing = cached != FListings.end() ? cached->second : Listing(folder);
    // The exact name goes before the case-blind one, as both "System" and "SYSTEM" may exist and
    // each must then lead to itself.
    if (listing.Names.count(name)) return name;
    auto found = listing.ByLowerCase.find(LowerAscii(name));
    return found == listing.ByLowerCase.end() ? std::string() : found->second;
}

// Only a folder already listed is updated; any other will show the new entry when it is first
// read.
void TPathResolver::Remember(const std::string& nativePath) {
    const std::string path = WithoutTrailingSlashes(nativePath);
    const size_t slash = path.rfind('/');
    const size_t root = NativeRootLength(path);
    // The folder must be written just as ResolveComponents writes it, or the listing is not found:
    // "a/b/c" gives "a/b", "c" gives "", and "/usr" gives "/" with its slash, because the slash
    // belongs to the root.
    const std::string folder = slash == std::string::npos ? ""
                               : slash < root             ? path.substr(0, root)
                                                          : path.substr(0, slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    auto found = FListings.find(folder);
    if (found == FListings.end()) return;
    found->second.Names.insert(name);
    // A spelling already chosen for this lower-case name stays, so earlier and later look-ups
    // agree.
    found->second.ByLowerCase.emplace(LowerAscii(name), name);
}

// Builds the path from its root one component at a time, each looked up in the folder resolved so
// far. With only "System" on disk, "SYSTEM\Maps" becomes "System/Maps".
std::string TPathResolver::ResolveComponents(const std::string& path, bool create) {
    const std::string native = ToNativePath(path);
    const size_t root = NativeRootLength(native);
    std::string resolved = native.substr(0, root);
    bool missing = false;
    for (const std::string& component : SplitComponents(native.substr(root))) {
        const std::string folder = resolved;
        std::string spelling = missing ? std::string() : ExistingSpelling(folder, component);
        if (spelling.empty()) {
            // Nothing can exist below a missing component, so the rest is taken as given without
            // further look-ups.
            missing = true;
            spelling = component;
        }
        resolved = ChildPath(folder, spelling);
        if (missing && create) {
            const int error = CreateOneFolder(resolved);
            // EEXIST is no failure: another process may have made the folder since the look-up.
            if (error != 0 && error != EEXIST) RaiseFileError("Cannot create folder", resolved, error);
            Remember(resolved);
        }
    }
    // Splitting dropped the trailing separator, so it is put back; the second test keeps a bare
    // root from becoming "//".
    if (EndsWithSeparator(native) && !EndsWithSeparator(resolved)) resolved += '/';
    return resolved;
}

std::string TPathResolver::Resolve(const std::string& path) {
    return ResolveComponents(path, false);
}

// The name is looked up as one component and not split. Trailing slashes go first, so that the
// folder matches the key under which its listing is kept.
std::string TPathResolver::ResolveIn(const std::string& nativeFolder, const std::string& name) {
    const std::string folder = WithoutTrailingSlashes(nativeFolder);
    const std::string spelling = ExistingSpelling(folder, name);
    return ChildPath(folder, spelling.empty() ? name : spelling);
}

// Results are kept under the path as given, so another spelling of the same folder is resolved
// once more. A failure throws before anything is stored and the next call tries again; a folder
// deleted after success is not made anew by this resolver.
std::string TPathResolver::ForceDirectories(const std::string& path) {
    auto found = FForced.find(path);
    if (found != FForced.end()) return found->second;
    return FForced.emplace(path, ResolveComponents(path, true)).first->second;
}

std::string ResolveCase(const std::string& path) {
    return TPathResolver().Resolve(path);
}
