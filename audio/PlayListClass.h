// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The bare name of a file or playlist entry: the text after the last "\",
// "/" or ":", without its extension ("a.b.mp3" gives "a.b").
std::string TitleOfFile(const std::string& name);
// The extension of a file's name part, from its last "." on, dot included;
// empty when there is none.
std::string ExtensionOf(const std::string& name);

// Whether a name is an internet address (http://, https:// or ftp://, in
// any letter case), which the engine plays as a stream, rather than a file.
bool IsInternetAddress(std::string_view name);

// The files the audio object plays in turn, and the reader of PLS and M3U
// playlists. Entries are resolved against the playlist's folder; whether they
// exist is found out only when one plays.
//
// Playlists are outside input, so a reader takes no file above
// kMaxPlaylistBytes and no more than kMaxPlaylistEntries entries from one
// file (an M3U file: from its first kMaxM3uLines lines); past a bound it
// stops and reports that it did not read the whole file.
class TPlaylist {
public:
    static constexpr std::size_t kMaxPlaylistBytes = 4 * 1024 * 1024;
    static constexpr int kMaxPlaylistEntries = 10000;
    static constexpr std::size_t kMaxM3uLines = 40000;

    // True when the whole file was read.
    bool LoadPls(const std::string& fileName, bool clear);
    bool LoadM3u(const std::string& fileName, bool clear);

    int Count() const { return static_cast<int>(Files.size()); }
    const std::string& GetFile(int index) const { return Files.at(static_cast<std::size_t>(index)); }
    void Add(const std::string& file, const std::string& title);

    // An entry as written in a playlist, as a full path or an address.
    std::string ResolvePath(const std::string& entry);

    const std::vector<std::string>& GetFiles() const { return Files; }
    const std::vector<std::string>& GetTitles() const { return Titles; }
    const std::vector<std::string>& GetLengths() const { return Lengths; }

private:
    void Begin(const std::string& fileName, bool clear);
    bool Full() const;
    // The root of the file system that holds BasePath: the counterpart of
    // the drive that an entry like "\Audio\x.ogg" starts from.
    const std::string& DriveRoot();

    std::vector<std::string> Files;
    std::vector<std::string> Titles;
    std::vector<std::string> Lengths;
    std::string BasePath;
    std::string FDriveRoot;
    int FLoaded = 0;  // entries the current load added
};

// Reads a playlist file by its extension, in any letter case: ".pls" or
// ".m3u". False for any other extension or a file not read in full.
bool LoadPlaylistFile(TPlaylist& playlist, const std::string& fileName, bool clear);
