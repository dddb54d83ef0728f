// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <filesystem>
#include <string>

// std::filesystem paths from the program's UTF-8 strings and back. On
// Windows a path built from a narrow string is read in the ANSI code page
// and loses every name outside it, so the conversion goes through UTF-16
// there.
std::filesystem::path FileSystemPath(const std::string& utf8);
std::string Utf8Path(const std::filesystem::path& path);
// The same with slashes between components on every system, the form of the
// paths the program builds itself.
std::string SlashedUtf8Path(const std::filesystem::path& path);
