// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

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

bool ToStart(int handle) {
    LARGE_INTEGER start{};
    return ::SetFilePointerEx(AsHandle(handle), start, nullptr, FILE_BEGIN);
}

}  // namespace

// Opening the journal is its lock: write access is shared with no one, so
// a second run's open fails while the first one's handle lives, and the
// system closes it however the process ends. Created and locked in one step,
// a new journal is never seen unlocked. Others may read it, and it may be
// deleted while open, as its run does before letting go.
int OpenRunJournal(const std::string& journal, TJournalState& state) {
    const DWORD attributes = ::GetFileAttributesW(Wide(journal).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))) {
        state = TJournalState::NotAFile;
        return kNoHandle;
    }
    const HANDLE handle = ::CreateFileW(Wide(journal).c_str(), GENERIC_READ | GENERIC_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        state = ::GetLastError() == ERROR_SHARING_VIOLATION ? TJournalState::Busy : TJournalState::Failed;
        return Failed();
    }
    state = ::GetLastError() == ERROR_ALREADY_EXISTS ? TJournalState::Existing : TJournalState::Created;
    if (::GetFileType(handle) != FILE_TYPE_DISK) {
        ::CloseHandle(handle);
        state = TJournalState::NotAFile;
        return kNoHandle;
    }
    return ::HandleToLong(handle);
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

std::string ReadFromStart(int handle, size_t limit) {
    std::string bytes;
    if (!ToStart(handle)) return bytes;
    char buffer[65536];
    DWORD got = 0;
    while (bytes.size() < limit &&
           ::ReadFile(AsHandle(handle), buffer, static_cast<DWORD>(std::min(sizeof buffer, limit - bytes.size())),
                      &got, nullptr) &&
           got > 0)
        bytes.append(buffer, got);
    ToStart(handle);
    return bytes;
}

bool EmptyFile(int handle) {
    if (ToStart(handle) && ::SetEndOfFile(AsHandle(handle)) && ::FlushFileBuffers(AsHandle(handle))) return true;
    errno = LastErrno();
    return false;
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

// The final path of what the path names, links and junctions followed, in
// the drive form ("C:/Games/UT") or the share form ("//server/share/UT").
std::string RealNativePath(const std::string& path) {
    const HANDLE handle = ::CreateFileW(Wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return {};
    std::wstring final(32768, L'\0');
    const DWORD length = ::GetFinalPathNameByHandleW(handle, final.data(), static_cast<DWORD>(final.size()),
                                                     FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    ::CloseHandle(handle);
    if (length == 0 || length >= final.size()) return {};
    final.resize(length);
    if (final.rfind(L"\\\\?\\UNC\\", 0) == 0)
        final = L"\\\\" + final.substr(8);
    else if (final.rfind(L"\\\\?\\", 0) == 0)
        final = final.substr(4);
    std::replace(final.begin(), final.end(), L'\\', L'/');
    return Narrow(final);
}

unsigned long CurrentProcessId() {
    return ::GetCurrentProcessId();
}
