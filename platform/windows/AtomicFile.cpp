// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/AtomicFile.h"
#include "platform/AtomicFileNames.h"

#include "platform/Exception.h"
#include "platform/windows/Win32.h"

#include <algorithm>
#include <cerrno>
#include <utility>

namespace {

// Names are unique by process and counter; a folder that holds them all
// anyway is not one to write into.
constexpr int kNameAttempts = 100;
// Up to a second for a target in use to be let go.
constexpr int kRenameAttempts = 50;
constexpr DWORD kRenameRetryMilliseconds = 20;
const int kNoHandle = ::HandleToLong(INVALID_HANDLE_VALUE);
// What a replaced file keeps of its attributes.
constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

HANDLE AsHandle(int handle) {
    return ::LongToHandle(handle);
}

}  // namespace

// Every temporary is named: Windows has no anonymous files.
void TAtomicFileWriter::Open() {
    OpenNamed();
}

// The temporary is shared for reading only: while its writer lives, nobody
// can delete or rename it, which is how RemoveStaleTemporaries tells the
// leftovers of a killed process from the temporaries of a running one.
void TAtomicFileWriter::OpenNamed() {
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        MakeTemporaryName(FTemporary, ::GetCurrentProcessId());
        const HANDLE file = ::CreateFileW(Wide(FFolder->PathOf(FTemporary)).c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                          nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            FHandle = ::HandleToLong(file);
            return;
        }
        const DWORD error = ::GetLastError();
        FTemporary[0] = '\0';
        if (error != ERROR_FILE_EXISTS) RaiseFileError("Cannot create file", TargetPath(), ErrnoOf(error));
    }
    RaiseFileError("Cannot create file", TargetPath(), EEXIST);
}

void TAtomicFileWriter::Write(const void* buffer, size_t count) {
    const auto* bytes = static_cast<const char*>(buffer);
    while (count > 0) {
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(count, 1u << 30));
        DWORD written = 0;
        if (!::WriteFile(AsHandle(FHandle), bytes, chunk, &written, nullptr))
            RaiseFileError("Cannot write file", TargetPath(), LastErrno());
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
        RaiseFileError("Cannot write file", TargetPath(), LastErrno());
    const auto* bytes = static_cast<const char*>(buffer);
    while (count > 0) {
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(count, 1u << 30));
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(offset);
        at.OffsetHigh = static_cast<DWORD>(offset >> 32);
        DWORD written = 0;
        if (!::WriteFile(file, bytes, chunk, &written, &at)) RaiseFileError("Cannot write file", TargetPath(), LastErrno());
        bytes += written;
        offset += written;
        count -= written;
    }
    if (!::SetFilePointerEx(file, current, nullptr, FILE_BEGIN)) RaiseFileError("Cannot write file", TargetPath(), LastErrno());
}

void TAtomicFileWriter::Commit() {
    if (FDurability == TDurability::Synced && !::FlushFileBuffers(AsHandle(FHandle)))
        RaiseFileError("Cannot write file", TargetPath(), LastErrno());
    CheckExistingTarget();
    PublishByRenaming();
}

// An existing file keeps its attributes; one marked read-only is refused,
// as overwriting it would be. A link is replaced, never followed.
void TAtomicFileWriter::CheckExistingTarget() {
    const DWORD attributes = ::GetFileAttributesW(Wide(TargetPath()).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = ::GetLastError();
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND)
            RaiseFileError("Cannot create file", TargetPath(), ErrnoOf(error));
        return;
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) RaiseFileError("Cannot create file", TargetPath(), EISDIR);
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return;
    if (attributes & FILE_ATTRIBUTE_READONLY) RaiseFileError("Cannot create file", TargetPath(), EACCES);
    if ((attributes & kKeptAttributes) == 0) return;
    FILE_BASIC_INFO info{};  // times of 0 stay as they are
    info.FileAttributes = attributes & kKeptAttributes;
    ::SetFileInformationByHandle(AsHandle(FHandle), FileBasicInfo, &info, sizeof info);
}

// Closing reports the write errors that a network share keeps until then;
// the rename goes through to the disk before it returns. A target that
// someone has open for a moment (a reader, a virus scanner, another
// program's check) cannot be replaced meanwhile, so the rename is tried
// again for a while before that counts as a refusal.
void TAtomicFileWriter::PublishByRenaming() {
    if (!::CloseHandle(AsHandle(std::exchange(FHandle, kNoHandle))))
        RaiseFileError("Cannot write file", TargetPath(), LastErrno());
    const std::wstring temporary = Wide(FFolder->PathOf(FTemporary)), target = Wide(TargetPath());
    for (int attempt = 1;; ++attempt) {
        if (::MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) break;
        const DWORD error = ::GetLastError();
        const bool inUse = error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION;
        if (!inUse || attempt == kRenameAttempts) RaiseFileError("Cannot create file", TargetPath(), ErrnoOf(error));
        ::Sleep(kRenameRetryMilliseconds);
    }
    FTemporary[0] = '\0';
}

// The handle goes first: it keeps everyone, this process included, from
// deleting the name.
void TAtomicFileWriter::Discard() {
    if (FHandle != kNoHandle) ::CloseHandle(AsHandle(FHandle));
    FHandle = kNoHandle;
    if (FTemporary[0] != '\0') ::DeleteFileW(Wide(FFolder->PathOf(FTemporary)).c_str());
    FTemporary[0] = '\0';
}

// A temporary whose writer lives is open without sharing its deletion, so
// deleting it fails and it stays.
void RemoveStaleTemporaries(const TFolderHandle& folder, const TFolderNames& names) {
    const DWORD unwanted = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_READONLY;
    for (size_t i = 0; i < names.Count(); ++i) {
        if (!IsTemporaryName(names.At(i))) continue;
        const std::wstring path = Wide(folder.PathOf(names.At(i)));
        const DWORD attributes = ::GetFileAttributesW(path.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & unwanted) == 0) ::DeleteFileW(path.c_str());
    }
}

void RemoveStaleTemporaries(const std::string& nativeFolder) {
    const TFolderHandle folder = TFolderHandle::TryOpen(nativeFolder);
    if (folder.IsOpen()) RemoveStaleTemporaries(folder, folder.Names());
}

// Windows has no anonymous files; every temporary is named.
void AllowAnonymousTemporaries(bool) {}
