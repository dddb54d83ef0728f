// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>

// The user's own folder for temporary files, ending with a slash: $TMPDIR
// when set, else $XDG_RUNTIME_DIR, else a folder of the user's own in /tmp
// that only the user can enter. On Windows the folder GetTempPathW names,
// with slashes.
std::string GetTempDir();

// Makes `folder` the one GetTempDir names for the rest of this run, and for
// the programs it starts.
void UseTempDir(const std::string& folder);

// A folder of the user's own in /tmp, mode 0700, created when missing and
// made private when it is not.
std::string PrivateTmpFolder();

// Makes sure `path` is a real folder (not a link) of this user's own that
// only this user can enter, creating it when missing and making an existing
// one private. Anything else in its place is an error.
void EnsurePrivateFolder(const std::string& path);

// The program's temporary folder, TW14TMP32 inside GetTempDir(). It holds the
// installer logo and the music being previewed.
std::string TempFolder();

// Creates TempFolder with mode 0700 when missing, and makes an existing one
// of the user's own private. A link, another user's folder or anything else
// in its place is an error, never a target.
void CreateTempFolder();

// Removes TempFolder and everything in it. Links inside (junctions too) are
// removed, never followed; a link in the place of TempFolder itself is an
// error.
void DeleteTempFolder();

// Creates a new folder that only this user can enter, named `prefix` and a
// few characters that make it unique, in `parent` (which ends with a
// separator), and returns its path.
std::string CreateUniqueFolder(const std::string& parent, const std::string& prefix);
