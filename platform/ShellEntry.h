// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>
#include <vector>

// The file manager's entry that opens any file with the program: a desktop
// entry offered for every file type, and a service menu for file managers that
// read those. One entry per menu text; the files are named from the text's
// bytes, so no text can name a path outside their folders. On Windows, where
// the desktop program is not built yet, registering refuses with an error
// and removing finds nothing.

// Writes (or rewrites) the entry for `menuText` that starts `executable` with
// the clicked file; desktops hide it once that program is gone. Returns the
// files written; an empty text writes nothing.
// A refused write raises Exception naming the file.
std::vector<std::string> RegisterShellEntry(const std::string& menuText, const std::string& executable);

// Deletes exactly the files of the entry for `menuText`; returns those removed.
// A missing entry or a file that cannot be deleted is not reported.
std::vector<std::string> RemoveShellEntry(const std::string& menuText);
