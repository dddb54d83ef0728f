// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewers/mInfoRows.h"

#include "platform/Exception.h"
#include "platform/FileInfo.h"
#include "umod/ut_umods.h"

#include <cerrno>

// There is no larger unit: 2560 bytes give "2 KByte", and 1048576 give "1024 KByte".
std::string KByteText(int64_t bytes) {
    return std::to_string(bytes / 1024) + " KByte";
}

std::vector<TInfoRow> InfoRows(const std::vector<std::string>& manifest, const std::string& fileName,
                               int64_t fileSize, int entryCount) {
    // A manifest may hold fewer values than there are fields. A field past its end gives an empty
    // text, so its row stays in place with a blank value.
    const auto value = [&manifest](TManifestField field) {
        return static_cast<size_t>(field) < manifest.size() ? manifest[field] : std::string();
    };
    // The order here is the order on screen, as ShowRows copies the rows by position and looks up
    // each caption by its key.
    return {
        {35, value(mfLocalProduct)}, {36, value(mfProductURL)}, {37, value(mfDeveloper)},
        {38, value(mfDeveloperURL)}, {39, value(mfVersion)},    {40, fileName},
        {41, KByteText(fileSize)},   {42, std::to_string(entryCount)},
    };
}

int64_t FileSizeOf(const std::string& nativePath) {
    const TFileStatus status = FileStatusOf(nativePath);
    // The status carries a kind and no error number, so each failing kind is given the system code
    // that matches it.
    if (status.Kind == TFileStatus::TKind::Missing) RaiseFileError("Cannot open file", nativePath, ENOENT);
    if (status.Kind == TFileStatus::TKind::Unreadable) RaiseFileError("Cannot open file", nativePath, EACCES);
    return static_cast<int64_t>(status.Size);
}
