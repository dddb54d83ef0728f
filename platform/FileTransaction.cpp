#include "platform/FileTransaction.h"

#include "platform/Exception.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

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

void WriteAll(int handle, const std::string& bytes, const std::string& path) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(handle, bytes.data() + done, bytes.size() - done);
        if (written < 0) {
            if (errno == EINTR) continue;
            RaiseFileError("Cannot write file", path, errno);
        }
        done += static_cast<size_t>(written);
    }
}

class TFileOutput : public TOutputStream {
public:
    TFileOutput(int handle, const std::string& path) : FHandle(handle), FPath(path) {}
    void Write(const void* buffer, size_t count) override {
        WriteAll(FHandle, std::string(static_cast<const char*>(buffer), count), FPath);
    }

private:
    int FHandle;
    const std::string& FPath;
};

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

void SyncFolder(const std::string& path) {
    const int handle = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0) return;
    ::fsync(handle);
    ::close(handle);
}

void Rename(const std::string& from, const std::string& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) RaiseFileError("Cannot rename file", from, errno);
}

void Remove(const std::string& path) {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) RaiseFileError("Cannot delete file", path, errno);
}

bool Exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// Removes the folders a run made, deepest first; one that is no longer
// empty stays.
void RemoveFolders(const std::vector<std::string>& folders) {
    for (auto folder = folders.rbegin(); folder != folders.rend(); ++folder) ::rmdir(folder->c_str());
}

std::vector<std::string> ReadFields(int handle) {
    std::string bytes;
    char buffer[4096];
    for (ssize_t got; (got = ::read(handle, buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, static_cast<size_t>(got));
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
        if (complete && kind[0] == kRename && i + 2 < fields.size() && Exists(fields[i + 1]))
            Rename(fields[i + 1], fields[i + 2]);
        if (complete && kind[0] == kRemove && i + 1 < fields.size()) Remove(fields[i + 1]);
    }
    RemoveFolders(folders);
}

}  // namespace

TFileTransaction::TFileTransaction(std::string journal) : FJournal(std::move(journal)) {
    RecoverTransaction(FJournal);
    FHandle = ::open(FJournal.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (FHandle < 0) {
        if (errno == EEXIST) RaiseBusy(FJournal);
        RaiseFileError("Cannot create file", FJournal, errno);
    }
    if (::flock(FHandle, LOCK_EX | LOCK_NB) != 0) {
        ::close(FHandle);
        RaiseBusy(FJournal);
    }
}

TFileTransaction::~TFileTransaction() {
    if (!FCommitted) {
        for (const TChange& change : FChanges)
            if (!change.Temporary.empty()) ::unlink(change.Temporary.c_str());
        RemoveFolders(FFolders);
    }
    // A commit that failed half way keeps its journal, for the next run to
    // finish.
    if (!FCommitted || FFinished) ::unlink(FJournal.c_str());
    ::close(FHandle);
}

void TFileTransaction::Record(const std::string& bytes) {
    WriteAll(FHandle, bytes, FJournal);
}

void TFileTransaction::StageFile(const std::string& target, const std::function<void(TOutputStream&)>& write) {
    struct stat existing {};
    // Found now, not half way through the renames.
    if (::lstat(target.c_str(), &existing) == 0 && S_ISDIR(existing.st_mode))
        throw Exception("Cannot replace the folder " + target + " with a file.");
    const std::string temporary =
        target + ".tarnwick-" + std::to_string(::getpid()) + "-" + std::to_string(++FCount) + ".tmp";
    Record(Field(std::string(1, kStaged)) + Field(temporary));
    FChanges.push_back({temporary, target});
    const int handle = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (handle < 0) RaiseFileError("Cannot create file", temporary, errno);
    try {
        TFileOutput output(handle, temporary);
        write(output);
        // A replaced file keeps its permissions.
        if (::stat(target.c_str(), &existing) == 0) ::fchmod(handle, existing.st_mode & 07777);
        if (::fsync(handle) != 0) RaiseFileError("Cannot write file", temporary, errno);
    } catch (...) {
        ::close(handle);
        throw;
    }
    ::close(handle);
}

void TFileTransaction::StageBytes(const std::string& target, const std::string& bytes) {
    StageFile(target, [&](TOutputStream& out) { out.Write(bytes.data(), bytes.size()); });
}

void TFileTransaction::MakeFolder(const std::string& folder) {
    if (Exists(folder)) return;
    Record(Field(std::string(1, kFolder)) + Field(folder));
    if (::mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) RaiseFileError("Cannot create folder", folder, errno);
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
    if (::fsync(FHandle) != 0) RaiseFileError("Cannot write file", FJournal, errno);
    SyncFolder(FJournal);
    FCommitted = true;
    for (const TChange& change : FChanges) {
        if (change.Temporary.empty())
            Remove(change.Target);
        else
            Rename(change.Temporary, change.Target);
        if (done) done(change.Target);
    }
    for (const TChange& change : FChanges) SyncFolder(change.Target);
    FFinished = true;
}

void RecoverTransaction(const std::string& journal) {
    const int handle = ::open(journal.c_str(), O_RDONLY | O_CLOEXEC);
    if (handle < 0) return;
    if (::flock(handle, LOCK_EX | LOCK_NB) != 0) {
        ::close(handle);
        RaiseBusy(journal);
    }
    try {
        Finish(ReadFields(handle));
    } catch (...) {
        ::close(handle);
        throw;
    }
    ::unlink(journal.c_str());
    ::close(handle);
}
