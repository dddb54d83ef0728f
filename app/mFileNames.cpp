// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/mFileNames.h"

#include "platform/PathsSystem.h"

#include <QFile>
#include <QUrl>
#include <optional>

namespace {

// The one name in the folder that shows as `shown`; none when no name or
// several do, as the choice cannot then be told.
std::optional<std::string> OnDiskName(const std::string& folder, const QString& shown) {
    std::optional<std::string> found;
    for (const std::string& name : FolderEntryNames(folder)) {
        if (QFile::decodeName(QByteArray::fromStdString(name)) != shown) continue;
        if (found) return std::nullopt;
        found = name;
    }
    return found;
}

}  // namespace

std::string DroppedFilePath(const QUrl& url) {
    if (!url.isLocalFile()) return {};
    return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString();
}

// A name that decodes without loss is encoded back as it is; only one that
// holds a replacement character is looked up in its folder.
std::string ChosenFilePath(const QString& path) {
    std::string native;
    const QStringList names = path.split('/');
    for (qsizetype i = 0; i < names.size(); ++i) {
        const std::string folder = native.empty() && i > 0 ? "/" : native;
        if (i > 0) native += '/';
        const std::optional<std::string> onDisk =
            names[i].contains(QChar::ReplacementCharacter) ? OnDiskName(folder, names[i]) : std::nullopt;
        native += onDisk ? *onDisk : QFile::encodeName(names[i]).toStdString();
    }
    return native;
}
