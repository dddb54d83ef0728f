// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>

// The file that a native path stands for when it is written in place: the
// end of its chain of symbolic links (a relative link read from the link's
// own folder), or the path itself when it is no link. A link whose target
// is missing leads to where the target would be (on Windows, which cannot
// tell it from a damaged link, it stands for itself). Too many links in a
// row are an error naming the path.
std::string LinkTargetOf(const std::string& nativePath);
