#include "platform/AtomicFile.h"
#include "platform/AtomicFileNames.h"

#include "platform/Exception.h"
#include "platform/windows/Win32.h"

#include <algorithm>
#include <cerrno>
#include <utility>
#include <vector>

namespace {

// Names are unique by process and counter; a folder that holds them all
// anyway is not one to write into.
constexpr int kNameAttempts = 100;
const int kNoHandle = ::HandleToLong(INVALID_HANDLE_VALUE);
// What a replaced file keeps of its attributes.
constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

HANDLE AsHandle(int handle) {
    return ::LongToHandle(handle);
}

}  // namespace

// The temporary is shared for reading only: while its writer lives, nobody
// can delete or rename it, which is how RemoveStaleTemporaries tells the
// leftovers of a killed process from the temporaries of a running one.
TAtomicFileWriter::TAtomicFileWriter(std::string target, TDurability durability)
    : FTarget(std::move(target)), FFolder(FolderOf(FTarget)), FDurability(durability) {
    OpenNamed();
}

TAtomicFileWriter::~TAtomicFileWriter() {
    Discard();
}

void TAtomicFileWriter::OpenAnonymous() {}

void TAtomicFileWriter::OpenNamed() {
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::string name = TemporaryName(FFolder, ::GetCurrentProcessId());
        const HANDLE file = ::CreateFileW(Wide(name).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                          FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_FILE_EXISTS) continue;
        if (file == INVALID_HANDLE_VALUE) RaiseFileError("Cannot create file", FTarget, LastErrno());
        FHandle = ::HandleToLong(file);
        FTemporary = name;
        return;
    }
    RaiseFileError("Cannot create file", FTarget, EEXIST);
}

void TAtomicFileWriter::Write(const void* buffer, size_t count) {
    const auto* bytes = static_cast<const char*>(buffer);
    while (count > 0) {
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(count, 1u << 30));
        DWORD written = 0;
        if (!::WriteFile(AsHandle(FHandle), bytes, chunk, &written, nullptr))
            RaiseFileError("Cannot write file", FTarget, LastErrno());
        bytes += written;
        count -= written;
    }
}

// A write at an offset moves the file pointer of a synchronous handle; it is
// put back for the next Write.
void TAtomicFileWriter::Overwrite(uint64_t offset, const void* buffer, size_t count) {
    const HANDLE file = AsHandle(FHandle);
    LARGE_INTEGER current{};
    if (!::SetFilePointerEx(file, LARGE_INTEGER{}, &current, FILE_CURRENT))
        RaiseFileError("Cannot write file", FTarget, LastErrno());
    const auto* bytes = static_cast<const char*>(buffer);
    while (count > 0) {
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(count, 1u << 30));
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(offset);
        at.OffsetHigh = static_cast<DWORD>(offset >> 32);
        DWORD written = 0;
        if (!::WriteFile(file, bytes, chunk, &written, &at)) RaiseFileError("Cannot write file", FTarget, LastErrno());
        bytes += written;
        offset += written;
        count -= written;
    }
    if (!::SetFilePointerEx(file, current, nullptr, FILE_BEGIN)) RaiseFileError("Cannot write file", FTarget, LastErrno());
}

void TAtomicFileWriter::Commit() {
    if (FDurability == TDurability::Synced && !::FlushFileBuffers(AsHandle(FHandle)))
        RaiseFileError("Cannot write file", FTarget, LastErrno());
    CheckExistingTarget();
    PublishByRenaming();
}

// An existing file keeps its attributes; one marked read-only is refused,
// as overwriting it would be. A link is replaced, never followed.
void TAtomicFileWriter::CheckExistingTarget() {
    const DWORD attributes = ::GetFileAttributesW(Wide(FTarget).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = ::GetLastError();
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND)
            RaiseFileError("Cannot create file", FTarget, ErrnoOf(error));
        return;
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) RaiseFileError("Cannot create file", FTarget, EISDIR);
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return;
    if (attributes & FILE_ATTRIBUTE_READONLY) RaiseFileError("Cannot create file", FTarget, EACCES);
    if ((attributes & kKeptAttributes) == 0) return;
    FILE_BASIC_INFO info{};  // times of 0 stay as they are
    info.FileAttributes = attributes & kKeptAttributes;
    ::SetFileInformationByHandle(AsHandle(FHandle), FileBasicInfo, &info, sizeof info);
}

// Closing reports the write errors that a network share keeps until then;
// the rename goes through to the disk before it returns.
void TAtomicFileWriter::PublishByRenaming() {
    if (!::CloseHandle(AsHandle(std::exchange(FHandle, kNoHandle))))
        RaiseFileError("Cannot write file", FTarget, LastErrno());
    if (!::MoveFileExW(Wide(FTemporary).c_str(), Wide(FTarget).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        RaiseFileError("Cannot create file", FTarget, LastErrno());
    FTemporary.clear();
}

bool TAtomicFileWriter::PublishNew() {
    return false;
}

void TAtomicFileWriter::NameAnonymous() {}

// The handle goes first: it keeps everyone, this process included, from
// deleting the name.
void TAtomicFileWriter::Discard() {
    if (FHandle != kNoHandle) ::CloseHandle(AsHandle(FHandle));
    FHandle = kNoHandle;
    if (!FTemporary.empty()) ::DeleteFileW(Wide(FTemporary).c_str());
    FTemporary.clear();
}

// A temporary whose writer lives is open without sharing its deletion, so
// deleting it fails and it stays.
void RemoveStaleTemporaries(const std::string& nativeFolder) {
    std::string folder = nativeFolder.empty() ? std::string(".") : nativeFolder;
    if (folder.back() != '/' && folder.back() != '\\') folder += '/';
    WIN32_FIND_DATAW item;
    const HANDLE find = ::FindFirstFileExW(Wide(folder + ".tarnwick-*.tmp").c_str(), FindExInfoBasic, &item,
                                           FindExSearchNameMatch, nullptr, 0);
    if (find == INVALID_HANDLE_VALUE) return;
    std::vector<std::string> temporaries;
    do {
        const std::string name = Narrow(item.cFileName);
        const DWORD unwanted = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_READONLY;
        if ((item.dwFileAttributes & unwanted) == 0 && IsTemporaryName(name)) temporaries.push_back(name);
    } while (::FindNextFileW(find, &item));
    ::FindClose(find);
    for (const std::string& name : temporaries) ::DeleteFileW(Wide(folder + name).c_str());
}

// Windows has no anonymous files; every temporary is named.
void AllowAnonymousTemporaries(bool) {}
