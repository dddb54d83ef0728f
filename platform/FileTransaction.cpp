// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/FileTransaction.h"

#include "platform/FileTransactionSystem.h"
#include "platform/PathsSystem.h"

#include <cerrno>
#include <set>
#include <string_view>

namespace {

// Journal records are NUL-ended fields: "S" temporary (made next), "M"
// folder (made next), "R" temporary target (rename), "D" target (remove),
// "F" folder (remove when empty), "E" (the list is complete).
const char kStaged = 'S', kFolder = 'M', kRename = 'R', kRemove = 'D', kRemoveFolder = 'F', kEnd = 'E';
const std::string kTemporaryMark = ".tarnwick-";
const std::string kTemporaryEnd = ".tmp";

// No run of this program writes a longer journal: one would be refused, and
// anything longer at the journal's name is not read.
constexpr size_t kMaxJournalSize = 64u << 20;

std::string Field(char kind) {
    return std::string{kind, '\0'};
}

std::string Field(const std::string& text) {
    return text + '\0';
}

void WriteAll(int handle, const void* bytes, size_t count, const std::string& path) {
    if (!WriteToFile(handle, bytes, count)) RaiseFileError("Cannot write file", path, errno);
}

class TFileOutput : public TOutputStream {
public:
    TFileOutput(int handle, const std::string& path) : FHandle(handle), FPath(path) {}
    void Write(const void* buffer, size_t count) override { WriteAll(FHandle, buffer, count, FPath); }

private:
    int FHandle;
    const std::string& FPath;
};

void Rename(const std::string& from, const std::string& to) {
    if (!RenameReplacing(from, to)) RaiseFileError("Cannot rename file", from, errno);
}

void Remove(const std::string& path) {
    if (!DeleteOneFile(path) && errno != ENOENT) RaiseFileError("Cannot delete file", path, errno);
}

// Removes the folders a run made, deepest first; one that is no longer
// empty stays.
void RemoveFolders(const std::vector<std::string>& folders) {
    for (auto folder = folders.rbegin(); folder != folders.rend(); ++folder) RemoveEmptyFolder(*folder);
}

std::string ParentOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, std::max(slash, NativeRootLength(path)));
}

std::string NameOf(const std::string& path) {
    return path.substr(path.rfind('/') + 1);
}

bool IsWithin(const std::string& path, const std::string& folder) {
    if (path.compare(0, folder.size(), folder) != 0) return false;
    return path.size() == folder.size() || folder.back() == '/' || path[folder.size()] == '/';
}

// An absolute path without "." or ".." components.
bool IsPlainPath(const std::string& path) {
    const size_t root = NativeRootLength(path);
    if (root == 0) return false;
    for (size_t start = root; start <= path.size();) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string component = path.substr(start, end - start);
        if (component == "." || component == "..") return false;
        start = end + 1;
    }
    return true;
}

// The temporaries a run stages beside a target.
std::string TemporaryFor(const std::string& target, int count) {
    return target + kTemporaryMark + std::to_string(CurrentProcessId()) + "-" + std::to_string(count) +
           kTemporaryEnd;
}

bool IsTemporaryName(const std::string& path) {
    const std::string name = NameOf(path);
    return name.find(kTemporaryMark) != std::string::npos && name.size() > kTemporaryEnd.size() &&
           name.compare(name.size() - kTemporaryEnd.size(), kTemporaryEnd.size(), kTemporaryEnd) == 0;
}

// How many paths follow a record's kind; -1 for a field that is no kind.
int PathCount(std::string_view field) {
    if (field.size() != 1) return -1;
    switch (field[0]) {
    case kStaged:
    case kFolder:
    case kRemove:
    case kRemoveFolder: return 1;
    case kRename: return 2;
    case kEnd: return 0;
    default: return -1;
    }
}

// A journal's records one at a time, so that reading one costs no more
// memory than its bytes, whatever they hold. Fields that are no kind are
// passed over; a record cut short by a kill ends the journal.
class TJournalRecords {
public:
    explicit TJournalRecords(const std::string& bytes) : FBytes(bytes) {}
    bool Next(char& kind, std::string& first, std::string& second) {
        std::string_view field;
        while (NextField(field)) {
            const int count = PathCount(field);
            if (count < 0) continue;
            kind = field[0];
            std::string_view paths[2];
            for (int n = 0; n < count; ++n)
                if (!NextField(paths[n])) return false;
            first = paths[0];
            second = paths[1];
            return true;
        }
        return false;
    }

private:
    bool NextField(std::string_view& field) {
        const size_t end = FBytes.find('\0', FPosition);
        if (end == std::string::npos) return false;  // a field cut short by a kill has no NUL
        field = std::string_view(FBytes).substr(FPosition, end - FPosition);
        FPosition = end + 1;
        return true;
    }
    const std::string& FBytes;
    size_t FPosition = 0;
};

bool IsComplete(const std::string& journal) {
    TJournalRecords records(journal);
    char kind;
    std::string first, second;
    while (records.Next(kind, first, second))
        if (kind == kEnd) return true;
    return false;
}

// Carries out a complete journal, or removes the temporaries of one that was
// cut short.
void CarryOut(const std::string& journal) {
    const bool complete = IsComplete(journal);
    std::vector<std::string> folders;
    TJournalRecords records(journal);
    char kind;
    std::string path, target;
    while (records.Next(kind, path, target)) {
        if (!complete && kind == kStaged) Remove(path);
        if (!complete && kind == kFolder) folders.push_back(path);
        if (complete && kind == kRename && NativePathExists(path)) Rename(path, target);
        if (complete && kind == kRemove) Remove(path);
        if (complete && kind == kRemoveFolder) RemoveEmptyFolder(path);
    }
    RemoveFolders(folders);
}

}  // namespace

TFileTransaction::TFileTransaction(std::string journal, std::vector<std::string> confines,
                                   const std::function<void(TIgnored)>& ignored)
    : FJournal(std::move(journal)) {
    for (const std::string& confine : confines) {
        std::string real = RealNativePath(confine);
        if (!real.empty()) FConfines.push_back(std::move(real));
    }
    TJournalState state;
    FHandle = OpenRunJournal(FJournal, state);
    if (state == TJournalState::NotAFile) {
        // The name is the program's own: whatever another put there goes.
        ignored(TIgnored::NotAFile);
        if (!DeleteOneFile(FJournal)) RaiseFileError("Cannot delete file", FJournal, errno);
        FHandle = OpenRunJournal(FJournal, state);
    }
    if (state == TJournalState::Busy)
        throw TJournalBusy("Another installation into this game is under way (" + FJournal + ").");
    if (state != TJournalState::Created && state != TJournalState::Existing)
        RaiseFileError("Cannot create file", FJournal, state == TJournalState::Failed ? errno : EEXIST);
    if (state == TJournalState::Created) return;
    try {
        Recover(ignored);
    } catch (...) {
        CloseFile(FHandle);
        throw;
    }
}

TFileTransaction::~TFileTransaction() {
    if (!FCommitted && !FFinished) {
        for (const TChange& change : FChanges)
            if (change.Kind == TChange::Rename) DeleteOneFile(change.Temporary);
        RemoveFolders(FFolders);
        EmptyFile(FHandle);
        DeleteOneFile(FJournal);
    }
    // A commit that failed half way keeps its journal, for the next run to
    // finish.
    CloseFile(FHandle);
}

void TFileTransaction::Recover(const std::function<void(TIgnored)>& ignored) {
    const std::string bytes = ReadFromStart(FHandle, kMaxJournalSize + 1);
    if (bytes.size() > kMaxJournalSize) {
        ignored(TIgnored::TooLarge);
    } else if (!Followable(bytes)) {
        ignored(TIgnored::LeadsOutside);
    } else {
        CarryOut(bytes);
    }
    if (!EmptyFile(FHandle)) RaiseFileError("Cannot write file", FJournal, errno);
}

// Every path inside the confines, and every temporary one of this program's
// names beside its target.
bool TFileTransaction::Followable(const std::string& journal) const {
    TJournalRecords records(journal);
    char kind;
    std::string path, target;
    const auto inside = [&](const std::string& name) { return IsPlainPath(name) && !LeadsOutside(ParentOf(name)); };
    while (records.Next(kind, path, target)) {
        if (kind == kEnd) continue;
        if (!inside(path) || (kind == kRename && !inside(target))) return false;
        if ((kind == kStaged || kind == kRename) && !IsTemporaryName(path)) return false;
        if (kind == kRename && path.rfind(target + kTemporaryMark, 0) != 0) return false;
    }
    return true;
}

bool TFileTransaction::LeadsOutside(const std::string& path) const {
    std::string existing = path;
    std::string real;
    while ((real = RealNativePath(existing)).empty()) {
        const std::string parent = ParentOf(existing);
        if (parent.empty() || parent == existing) return true;
        existing = parent;
    }
    for (const std::string& confine : FConfines)
        if (IsWithin(real, confine)) return false;
    return true;
}

void TFileTransaction::Record(const std::string& bytes) {
    if (FJournalSize + bytes.size() > kMaxJournalSize) RaiseFileError("Cannot write file", FJournal, EFBIG);
    WriteAll(FHandle, bytes.data(), bytes.size(), FJournal);
    FJournalSize += bytes.size();
}

void TFileTransaction::StageFile(const std::string& target, const std::function<void(TOutputStream&)>& write) {
    // Found now, not half way through the renames.
    if (PathIsFolder(target)) throw Exception("Cannot replace the folder " + target + " with a file.");
    const std::string temporary = TemporaryFor(target, ++FCount);
    Record(Field(kStaged) + Field(temporary));
    FChanges.push_back({TChange::Rename, temporary, target});
    const int handle = CreateNewFile(temporary);
    if (handle == -1) RaiseFileError("Cannot create file", temporary, errno);
    try {
        TFileOutput output(handle, temporary);
        write(output);
        KeepAttributesOf(target, handle);
        if (!SyncFile(handle)) RaiseFileError("Cannot write file", temporary, errno);
    } catch (...) {
        CloseFile(handle);
        throw;
    }
    CloseFile(handle);
}

void TFileTransaction::StageBytes(const std::string& target, const std::string& bytes) {
    StageFile(target, [&](TOutputStream& out) { out.Write(bytes.data(), bytes.size()); });
}

void TFileTransaction::MakeFolder(const std::string& folder) {
    if (NativePathExists(folder)) return;
    Record(Field(kFolder) + Field(folder));
    const int error = CreateOneFolder(folder);
    if (error != 0 && error != EEXIST) RaiseFileError("Cannot create folder", folder, error);
    FFolders.push_back(folder);
}

void TFileTransaction::StageRemoval(const std::string& target) {
    FChanges.push_back({TChange::Remove, "", target});
}

void TFileTransaction::StageFolderRemoval(const std::string& folder) {
    FChanges.push_back({TChange::RemoveFolder, "", folder});
}

void TFileTransaction::Commit(const std::function<void(const std::string& target)>& done) {
    std::string list;
    for (const TChange& change : FChanges) {
        if (change.Kind == TChange::Rename) list += Field(kRename) + Field(change.Temporary) + Field(change.Target);
        if (change.Kind == TChange::Remove) list += Field(kRemove) + Field(change.Target);
        if (change.Kind == TChange::RemoveFolder) list += Field(kRemoveFolder) + Field(change.Target);
    }
    Record(list + Field(kEnd));
    if (!SyncFile(FHandle)) RaiseFileError("Cannot write file", FJournal, errno);
    SyncFolderOf(FJournal);
    FCommitted = true;
    std::set<std::string> changedFolders;
    for (const TChange& change : FChanges) {
        if (change.Kind == TChange::RemoveFolder) {
            RemoveEmptyFolder(change.Target);
            continue;
        }
        if (change.Kind == TChange::Remove)
            Remove(change.Target);
        else
            Rename(change.Temporary, change.Target);
        changedFolders.insert(ParentOf(change.Target));
        if (done) done(change.Target);
    }
    for (const std::string& folder : changedFolders) SyncFolderOf(folder + "/.");
    Finish();
}

void TFileTransaction::Finish() {
    FFinished = true;
    // Emptied first: one that cannot be removed is never carried out again.
    EmptyFile(FHandle);
    if (!DeleteOneFile(FJournal)) RaiseFileError("Cannot delete file", FJournal, errno);
}
