// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "audio/PlayListClass.h"

#include "platform/FileInfo.h"
#include "platform/FileSystemPath.h"
#include "platform/ProfileFile.h"
#include "platform/Streams.h"
#include "platform/TextCodec.h"
#include "umod/mEntryNames.h"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

bool StartsWithText(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && SameTextAscii(text.substr(0, prefix.size()), prefix);
}

std::string WithSlashes(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

std::string NamePart(const std::string& name) {
    const size_t separator = name.find_last_of("\\/:");
    return separator == std::string::npos ? name : name.substr(separator + 1);
}

std::string FolderOf(const std::string& fileName) {
    std::error_code error;
    fs::path full = fs::absolute(FileSystemPath(fileName), error);
    if (error) full = FileSystemPath(fileName);
    return SlashedUtf8Path(full.parent_path());
}

std::u16string Utf16Units(std::string_view bytes, bool bigEndian) {
    std::u16string units;
    units.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto high = static_cast<unsigned char>(bytes[bigEndian ? i : i + 1]);
        const auto low = static_cast<unsigned char>(bytes[bigEndian ? i + 1 : i]);
        units += static_cast<char16_t>(high << 8 | low);
    }
    return units;
}

// A playlist's text as UTF-8. Editors on Windows save playlists with a
// byte-order mark: UTF-8's is dropped, UTF-16 in either byte order is
// converted. Text without a mark stays as it is.
std::string PlaylistText(const std::string& bytes) {
    const std::string_view text(bytes);
    if (text.starts_with("\xEF\xBB\xBF")) return bytes.substr(3);
    if (text.starts_with("\xFF\xFE")) return Utf16ToUtf8(Utf16Units(text.substr(2), false));
    if (text.starts_with("\xFE\xFF")) return Utf16ToUtf8(Utf16Units(text.substr(2), true));
    return bytes;
}

// The decoded text of a playlist file of at most kMaxPlaylistBytes. A
// missing file reads as empty when `missingIsEmpty`; anything but a regular
// file, such as a pipe that would never end, cannot be read.
bool ReadPlaylistText(const std::string& fileName, bool missingIsEmpty, std::string& text) {
    text.clear();
    const TFileStatus status = FileStatusOf(fileName);
    if (status.Kind == TFileStatus::TKind::Missing) return missingIsEmpty;
    std::string bytes;
    if (!TryReadFileHead(fileName, TPlaylist::kMaxPlaylistBytes + 1, bytes) ||
        bytes.size() > TPlaylist::kMaxPlaylistBytes)
        return false;
    text = PlaylistText(bytes);
    return true;
}

}  // namespace

bool IsInternetAddress(std::string_view name) {
    return StartsWithText(name, "http://") || StartsWithText(name, "https://") || StartsWithText(name, "ftp://");
}

std::string TitleOfFile(const std::string& name) {
    const std::string part = NamePart(name);
    const size_t dot = part.rfind('.');
    return dot == std::string::npos ? part : part.substr(0, dot);
}

std::string ExtensionOf(const std::string& name) {
    const std::string part = NamePart(name);
    const size_t dot = part.rfind('.');
    return dot == std::string::npos ? std::string() : part.substr(dot);
}

void TPlaylist::Add(const std::string& file, const std::string& title) {
    Files.push_back(file);
    Titles.push_back(title);
    Lengths.push_back("0");
}

std::string TPlaylist::ResolvePath(const std::string& entry) {
    const std::string e = TrimControls(entry);
    if (IsInternetAddress(e)) return e;
    if (BasePath.empty() || BasePath.back() != '/') BasePath += '/';
    if (!e.empty() && e[0] == '/') return e;
    if (!e.empty() && e[0] == '\\' && (e.size() < 2 || e[1] != '\\')) return DriveRoot() + WithSlashes(e.substr(1));
    // A Windows path with a drive letter stays as written: no folder of this
    // system stands for the drive.
    if (e.size() >= 3 && e[1] == ':' && (e[2] == '\\' || e[2] == '/')) return e;
    return BasePath + WithSlashes(e);
}

const std::string& TPlaylist::DriveRoot() {
    if (!FDriveRoot.empty()) return FDriveRoot;
    FDriveRoot = FileSystemRootOf(BasePath);
    return FDriveRoot;
}

void TPlaylist::Begin(const std::string& fileName, bool clear) {
    BasePath = FolderOf(fileName);
    FDriveRoot.clear();
    FLoaded = 0;
    if (clear) {
        Files.clear();
        Titles.clear();
        Lengths.clear();
    }
}

bool TPlaylist::Full() const {
    return FLoaded >= kMaxPlaylistEntries;
}

bool TPlaylist::LoadPls(const std::string& fileName, bool clear) {
    Begin(fileName, clear);
    std::string text;
    if (!ReadPlaylistText(fileName, true, text)) return false;
    const TProfileFile pls(fileName, text);
    const int count = pls.ReadListCount("playlist", "NumberOfEntries", "File");
    for (int i = 1; i <= count; ++i) {
        if (Full()) return false;
        const std::string number = std::to_string(i);
        const std::string raw = pls.ReadString("playlist", "File" + number);
        // An entry without a file would resolve to the playlist's folder,
        // which no player can open.
        if (TrimControls(raw).empty()) continue;
        Files.push_back(ResolvePath(raw));
        Titles.push_back(pls.ReadString("playlist", "Title" + number, TitleOfFile(raw)));
        Lengths.push_back(pls.ReadString("playlist", "Length" + number, "0"));
        ++FLoaded;
    }
    return true;
}

bool TPlaylist::LoadM3u(const std::string& fileName, bool clear) {
    Begin(fileName, clear);
    std::string text;
    if (!ReadPlaylistText(fileName, false, text)) return false;
    const std::vector<std::string> lines = SplitTextLines(text);
    const std::size_t readable = std::min(lines.size(), kMaxM3uLines);
    for (std::size_t i = 0; i < readable; ++i) {
        const std::string& line = lines[i];
        const std::string trimmed = TrimControls(line);
        // A blank line names no file: it would resolve to the playlist's folder.
        if (!trimmed.empty() && trimmed[0] != '#') {
            if (Full()) return false;
            Files.push_back(ResolvePath(line));
            ++FLoaded;
        } else if (StartsWithText(trimmed, "#EXTINF:")) {
            const size_t comma = line.find(',');
            Titles.push_back(comma == std::string::npos ? line : line.substr(comma + 1));
        }
        Lengths.push_back("0");
    }
    return readable == lines.size();
}

bool LoadPlaylistFile(TPlaylist& playlist, const std::string& fileName, bool clear) {
    const std::string extension = ExtensionOf(fileName);
    if (SameTextAscii(extension, ".pls")) return playlist.LoadPls(fileName, clear);
    if (SameTextAscii(extension, ".m3u")) return playlist.LoadM3u(fileName, clear);
    return false;
}
