// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "umod/mTargetFolders.h"

#include "platform/AtomicFile.h"
#include "platform/TextCodec.h"

#include <utility>

namespace {

// Maps each entry name of a run to an open folder and a file name on disk. The constructor lists
// the destination and marks repeated names; after that each Resolve splits one name, walks its
// folder part down from FFolders[0] and settles the file's spelling. Folders are passed around as
// indexes into FFolders, which only grows, so an index stays good for the whole run.
constexpr const char* kSeparators = "\\/";

char Folded(char c) {
    return c == '/' ? '\\' : LowerAscii(c);
}

// FNV-1a over the folded characters, so that names which SameFolded calls equal begin probing at
// the same slot.
size_t FoldedHash(std::string_view name) {
    size_t hash = 14695981039346656037ull;
    for (char c : name) hash = (hash ^ static_cast<unsigned char>(Folded(c))) * 1099511628211ull;
    return hash;
}

bool SameFolded(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Folded(a[i]) != Folded(b[i])) return false;
    return true;
}

std::string_view FileNamePart(std::string_view entryName) {
    const size_t separator = entryName.find_last_of(kSeparators);
    return separator == std::string_view::npos ? entryName : entryName.substr(separator + 1);
}

std::string_view FolderPart(std::string_view entryName) {
    const size_t separator = entryName.find_last_of(kSeparators);
    return separator == std::string_view::npos ? std::string_view() : entryName.substr(0, separator);
}

}  // namespace

TTargetFolders::TTargetFolders(TFolderHandle destination, std::vector<std::string_view> entryNames)
    : FEntryNames(std::move(entryNames)) {
    TFolder& root = FFolders.emplace_back();
    root.Handle = std::move(destination);
    root.Names = root.Handle.Names();
    RemoveStaleTemporaries(root.Handle, root.Names);
    MarkRepeatedNames();
}

// One table of the run's names, open addressing, made once for the run.
void TTargetFolders::MarkRepeatedNames() {
    FFirstSameName.assign(FEntryNames.size(), -1);
    // The capacity stays a power of two, so that `& (capacity - 1)` wraps a slot, and at least
    // half the slots stay free, so that every probe ends. 20 names give 16, 32, then 64 slots.
    size_t capacity = 16;
    while (capacity < 2 * FEntryNames.size()) capacity *= 2;
    std::vector<int> slots(capacity, -1);
    for (size_t position = 0; position < FEntryNames.size(); ++position) {
        for (size_t slot = FoldedHash(FEntryNames[position]) & (capacity - 1);; slot = (slot + 1) & (capacity - 1)) {
            if (slots[slot] < 0) {
                slots[slot] = static_cast<int>(position);
                break;
            }
            if (SameFolded(FEntryNames[static_cast<size_t>(slots[slot])], FEntryNames[position])) {
                // Only the first of equal names is in the table, so with "A.txt", "a.TXT" and
                // "a.txt" at 0, 3 and 5, both 3 and 5 get 0.
                FFirstSameName[position] = slots[slot];
                break;
            }
        }
    }
}

TTargetFolders::TTarget TTargetFolders::Resolve(size_t position) {
    const std::string_view entryName = FEntryNames[position];
    const std::string_view fileName = FileNamePart(entryName);
    TFolder& folder = FFolders[FolderOf(FolderPart(entryName))];
    std::string_view spelling = folder.Names.Find(fileName);
    const int first = FFirstSameName[position];
    // Names knows only what was there before the run, so a file written by an earlier entry has to
    // be found through its position.
    if (spelling.empty() && first >= 0) spelling = FileNamePart(FEntryNames[static_cast<size_t>(first)]);
    FName.assign(spelling.empty() ? fileName : spelling);
    return {folder.Handle, FName, !spelling.empty()};
}

// Most entries lie in the folder of the entry before them.
size_t TTargetFolders::FolderOf(std::string_view entryFolder) {
    // The initial values, an empty folder and index 0, already send an entry without a folder to
    // the destination.
    if (entryFolder == FLastEntryFolder) return FLastFolder;
    const auto known = FByEntryFolder.find(entryFolder);
    size_t folder = 0;
    if (known != FByEntryFolder.end()) {
        folder = known->second;
    } else {
        // Empty and "." components are skipped, so "A\\.\B" leads to the same folder as "A\B".
        // After the last component `start` is one past the size, which ends the loop.
        for (size_t start = 0; start <= entryFolder.size();) {
            const size_t end = std::min(entryFolder.find_first_of(kSeparators, start), entryFolder.size());
            const std::string_view component = entryFolder.substr(start, end - start);
            if (!component.empty() && component != ".") folder = Child(folder, component);
            start = end + 1;
        }
        FByEntryFolder.emplace(entryFolder, folder);
    }
    FLastEntryFolder = entryFolder;
    FLastFolder = folder;
    return folder;
}

size_t TTargetFolders::Child(size_t parent, std::string_view component) {
    const std::string_view spelling = FFolders[parent].Names.Find(component);
    // For a folder not listed on disk the lower-case key brings "Maps" and "MAPS" to the one made
    // first.
    std::string key = spelling.empty() ? LowerAscii(component) : std::string(spelling);
    const auto known = FFolders[parent].Children.find(key);
    if (known != FFolders[parent].Children.end()) return known->second;

    bool made = false;
    TFolderHandle handle = FFolders[parent].Handle.OpenOrMakeChild(
        std::string(spelling.empty() ? component : spelling), !spelling.empty(), made);
    TFolder& child = FFolders.emplace_back();
    child.Handle = std::move(handle);
    // A folder just made holds nothing yet, so its empty Names are already right.
    if (!made) {
        child.Names = child.Handle.Names();
        RemoveStaleTemporaries(child.Handle, child.Names);
    }
    const size_t slot = FFolders.size() - 1;
    FFolders[parent].Children.emplace(std::move(key), slot);
    return slot;
}
