#include "platform/FileTransactionSystem.h"

#include "platform/windows/Win32.h"

#include <algorithm>
#include <cerrno>

namespace {

const int kNoHandle = ::HandleToLong(INVALID_HANDLE_VALUE);

HANDLE AsHandle(int handle) {
    return ::LongToHandle(handle);
}

// -1 with errno set from the last Windows error.
int Failed() {
    errno = LastErrno();
    return kNoHandle;
}

// Locks the journal for as long as its handle is open (the lock ends with
// the process, however it ends); -1 with EBUSY when another run holds it.
// Windows' locks keep others from the bytes they cover, so the lock covers a
// byte far past any journal's end: the journal itself stays readable.
int Locked(HANDLE journal) {
    if (journal == INVALID_HANDLE_VALUE) return Failed();
    OVERLAPPED farPastTheEnd{};
    farPastTheEnd.OffsetHigh = 0x7FFFFFFF;
    if (::LockFileEx(journal, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &farPastTheEnd))
        return ::HandleToLong(journal);
    ::CloseHandle(journal);
    errno = EBUSY;
    return kNoHandle;
}

// The journal may be deleted while open: its run removes it before letting
// go. Others may read it.
HANDLE OpenJournal(const std::string& journal, DWORD disposition) {
    return ::CreateFileW(Wide(journal).c_str(), GENERIC_READ | GENERIC_WRITE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, disposition,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

int CreateLockedJournal(const std::string& journal) {
    const HANDLE handle = OpenJournal(journal, CREATE_NEW);
    if (handle == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_FILE_EXISTS) {
        errno = EBUSY;
        return kNoHandle;
    }
    return Locked(handle);
}

int OpenLockedJournal(const std::string& journal) {
    return Locked(OpenJournal(journal, OPEN_EXISTING));
}

int CreateNewFile(const std::string& path) {
    const HANDLE file =
        ::CreateFileW(Wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    return file == INVALID_HANDLE_VALUE ? Failed() : ::HandleToLong(file);
}

bool WriteToFile(int handle, const void* bytes, size_t count) {
    const auto* next = static_cast<const char*>(bytes);
    while (count > 0) {
        DWORD written = 0;
        if (!::WriteFile(AsHandle(handle), next, static_cast<DWORD>(std::min<size_t>(count, 1u << 30)), &written,
                         nullptr)) {
            errno = LastErrno();
            return false;
        }
        next += written;
        count -= written;
    }
    return true;
}

std::string ReadWholeFile(int handle) {
    std::string bytes;
    char buffer[4096];
    DWORD got = 0;
    while (::ReadFile(AsHandle(handle), buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
    return bytes;
}

bool SyncFile(int handle) {
    if (::FlushFileBuffers(AsHandle(handle))) return true;
    errno = LastErrno();
    return false;
}

void CloseFile(int handle) {
    if (handle != kNoHandle) ::CloseHandle(AsHandle(handle));
}

// A replaced file keeps its hidden, system and archive marks. A read-only
// one is not replaced: the rename refuses it.
void KeepAttributesOf(const std::string& target, int handle) {
    const DWORD attributes = ::GetFileAttributesW(Wide(target).c_str());
    const DWORD kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) || (attributes & kept) == 0)
        return;
    FILE_BASIC_INFO info{};  // times of 0 stay as they are
    info.FileAttributes = attributes & kept;
    ::SetFileInformationByHandle(AsHandle(handle), FileBasicInfo, &info, sizeof info);
}

// The renames are written through; a folder needs no sync of its own.
void SyncFolderOf(const std::string&) {}

bool RenameReplacing(const std::string& from, const std::string& to) {
    if (::MoveFileExW(Wide(from).c_str(), Wide(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    errno = LastErrno();
    return false;
}

bool DeleteOneFile(const std::string& path) {
    if (::DeleteFileW(Wide(path).c_str())) return true;
    errno = LastErrno();
    return false;
}

bool PathIsFolder(const std::string& path) {
    const DWORD attributes = ::GetFileAttributesW(Wide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
           !(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

void RemoveEmptyFolder(const std::string& path) {
    ::RemoveDirectoryW(Wide(path).c_str());
}

unsigned long CurrentProcessId() {
    return ::GetCurrentProcessId();
}
