// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/LinkTarget.h"

#include "platform/windows/Win32.h"

#include <vector>

namespace {

// The final path as Windows reports it, without its "\\?\" prefix, with
// slashes; empty when it cannot be told.
std::string FinalPathOf(HANDLE file) {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length = ::GetFinalPathNameByHandleW(file, buffer.data(), static_cast<DWORD>(buffer.size()),
                                                         FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0) return {};
        if (length < buffer.size()) {
            std::wstring path(buffer.data(), length);
            if (path.rfind(L"\\\\?\\UNC\\", 0) == 0)
                path = L"\\\\" + path.substr(8);
            else if (path.rfind(L"\\\\?\\", 0) == 0)
                path = path.substr(4);
            std::string narrow = Narrow(path);
            for (char& c : narrow)
                if (c == '\\') c = '/';
            return narrow;
        }
        buffer.resize(length);
    }
}

}  // namespace

// Windows follows the whole chain when it opens the path. A link whose
// target is missing cannot be told apart from a damaged one here; it stands
// for itself, and writing replaces it.
std::string LinkTargetOf(const std::string& nativePath) {
    const DWORD attributes = ::GetFileAttributesW(Wide(nativePath).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return nativePath;
    const HANDLE file = ::CreateFileW(Wide(nativePath).c_str(), 0,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return nativePath;
    const std::string target = FinalPathOf(file);
    ::CloseHandle(file);
    return target.empty() ? nativePath : target;
}
