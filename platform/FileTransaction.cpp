#include "platform/FileTransaction.h"

#include "platform/Exception.h"
#include "platform/FileTransactionSystem.h"
#include "platform/PathsSystem.h"

#include <cerrno>

namespace {

// Journal records are NUL-ended fields: "S" temporary (made next), "M"
// folder (made next), "R" temporary target (rename), "D" target (remove),
// "E" (the list is complete).
const char kStaged = 'S', kFolder = 'M', kRename = 'R', kRemove = 'D', kEnd = 'E';

std::string Field(const std::string& text) {
    return text + '\0';
}

[[noreturn]] void RaiseBusy(const std::string& journal) {
    throw Exception("Another installation into this game is under way (" + journal + ").");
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

std::vector<std::string> ReadFields(int handle) {
    const std::string bytes = ReadWholeFile(handle);
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t end; (end = bytes.find('\0', start)) != std::string::npos; start = end + 1)
        fields.push_back(bytes.substr(start, end - start));
    return fields;  // a field cut short by a kill has no NUL and is left out
}

// Carries out a complete journal, or removes the temporaries of one that was
// cut short.
void Finish(const std::vector<std::string>& fields) {
    bool complete = false;
    for (const std::string& field : fields) complete = complete || field == std::string(1, kEnd);
    std::vector<std::string> folders;
    for (size_t i = 0; i < fields.size(); ++i) {
        const std::string& kind = fields[i];
        if (kind.size() != 1) continue;
        if (!complete && kind[0] == kStaged && i + 1 < fields.size()) Remove(fields[i + 1]);
        if (!complete && kind[0] == kFolder && i + 1 < fields.size()) folders.push_back(fields[i + 1]);
        if (complete && kind[0] == kRename && i + 2 < fields.size() && NativePathExists(fields[i + 1]))
            Rename(fields[i + 1], fields[i + 2]);
        if (complete && kind[0] == kRemove && i + 1 < fields.size()) Remove(fields[i + 1]);
    }
    RemoveFolders(folders);
}

}  // namespace

TFileTransaction::TFileTransaction(std::string journal) : FJournal(std::move(journal)) {
    RecoverTransaction(FJournal);
    FHandle = CreateLockedJournal(FJournal);
    if (FHandle == -1 && errno == EBUSY) RaiseBusy(FJournal);
    if (FHandle == -1) RaiseFileError("Cannot create file", FJournal, errno);
}

TFileTransaction::~TFileTransaction() {
    if (!FCommitted) {
        for (const TChange& change : FChanges)
            if (!change.Temporary.empty()) DeleteOneFile(change.Temporary);
        RemoveFolders(FFolders);
    }
    // A commit that failed half way keeps its journal, for the next run to
    // finish.
    if (!FCommitted || FFinished) DeleteOneFile(FJournal);
    CloseFile(FHandle);
}

void TFileTransaction::Record(const std::string& bytes) {
    WriteAll(FHandle, bytes.data(), bytes.size(), FJournal);
}

void TFileTransaction::StageFile(const std::string& target, const std::function<void(TOutputStream&)>& write) {
    // Found now, not half way through the renames.
    if (PathIsFolder(target)) throw Exception("Cannot replace the folder " + target + " with a file.");
    const std::string temporary =
        target + ".tarnwick-" + std::to_string(CurrentProcessId()) + "-" + std::to_string(++FCount) + ".tmp";
    Record(Field(std::string(1, kStaged)) + Field(temporary));
    FChanges.push_back({temporary, target});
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
    Record(Field(std::string(1, kFolder)) + Field(folder));
    const int error = CreateOneFolder(folder);
    if (error != 0 && error != EEXIST) RaiseFileError("Cannot create folder", folder, error);
    FFolders.push_back(folder);
}

void TFileTransaction::StageRemoval(const std::string& target) {
    FChanges.push_back({"", target});
}

void TFileTransaction::Commit(const std::function<void(const std::string& target)>& done) {
    std::string list;
    for (const TChange& change : FChanges)
        list += change.Temporary.empty()
                    ? Field(std::string(1, kRemove)) + Field(change.Target)
                    : Field(std::string(1, kRename)) + Field(change.Temporary) + Field(change.Target);
    Record(list + Field(std::string(1, kEnd)));
    if (!SyncFile(FHandle)) RaiseFileError("Cannot write file", FJournal, errno);
    SyncFolderOf(FJournal);
    FCommitted = true;
    for (const TChange& change : FChanges) {
        if (change.Temporary.empty())
            Remove(change.Target);
        else
            Rename(change.Temporary, change.Target);
        if (done) done(change.Target);
    }
    for (const TChange& change : FChanges) SyncFolderOf(change.Target);
    FFinished = true;
}

void RecoverTransaction(const std::string& journal) {
    const int handle = OpenLockedJournal(journal);
    if (handle == -1 && errno == EBUSY) RaiseBusy(journal);
    if (handle == -1) return;
    try {
        Finish(ReadFields(handle));
    } catch (...) {
        CloseFile(handle);
        throw;
    }
    DeleteOneFile(journal);
    CloseFile(handle);
}
