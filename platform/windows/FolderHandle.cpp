#include "platform/FolderHandle.h"

#include "platform/Exception.h"
#include "platform/windows/Win32.h"

#include <cerrno>
#include <utility>

// Windows names files by their paths, so the handle is the folder's path.

namespace {

bool IsFolder(const std::string& nativePath, int& error) {
    const DWORD attributes = ::GetFileAttributesW(Wide(nativePath).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        error = LastErrno();
        return false;
    }
    error = ENOTDIR;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

TFolderHandle::~TFolderHandle() {
    Close();
}

TFolderHandle::TFolderHandle(TFolderHandle&& other) noexcept
    : Traits(other.Traits),
      FHandle(std::exchange(other.FHandle, -1)),
      FOpen(std::exchange(other.FOpen, false)),
      FPath(std::move(other.FPath)) {}

TFolderHandle& TFolderHandle::operator=(TFolderHandle&& other) noexcept {
    if (this != &other) {
        Traits = other.Traits;
        FHandle = std::exchange(other.FHandle, -1);
        FOpen = std::exchange(other.FOpen, false);
        FPath = std::move(other.FPath);
    }
    return *this;
}

void TFolderHandle::Close() {
    FOpen = false;
}

TFolderHandle TFolderHandle::TryOpen(const std::string& nativePath) {
    int error = 0;
    if (IsFolder(nativePath.empty() ? "." : nativePath, error)) return TFolderHandle(-1, nativePath);
    errno = error;
    return TFolderHandle();
}

TFolderHandle TFolderHandle::OpenOrMakeChild(const std::string& name, bool listed, bool& made) const {
    const std::string path = PathOf(name);
    int error = 0;
    made = false;
    if (listed && IsFolder(path, error)) return TFolderHandle(-1, path);
    made = ::CreateDirectoryW(Wide(path).c_str(), nullptr) != 0;
    error = made ? 0 : LastErrno();
    if (!made && error != EEXIST) RaiseFileError("Cannot create folder", path, error);
    if (!made && !IsFolder(path, error)) RaiseFileError("Cannot create folder", path, error);
    return TFolderHandle(-1, path);
}

std::string TFolderHandle::PathOf(std::string_view name) const {
    std::string path = FPath;
    if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
    return path.append(name);
}

TFolderNames TFolderHandle::Names() const {
    TFolderNames names;
    WIN32_FIND_DATAW item;
    const HANDLE find = ::FindFirstFileExW(Wide(PathOf("*")).c_str(), FindExInfoBasic, &item, FindExSearchNameMatch,
                                           nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        const std::string name = Narrow(item.cFileName);
        if (name != "." && name != "..") names.Add(name);
    } while (::FindNextFileW(find, &item));
    ::FindClose(find);
    names.Seal();
    return names;
}
