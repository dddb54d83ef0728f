// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>
#include <vector>

// The program's arguments after its own name, as UTF-8. On Windows they are
// read from the wide command line: argv there is in the ANSI code page and
// loses every name outside it.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// Standard output takes bytes as they are: no line-end translation, so
// entries written by `cat` and every listing are the same on every system.
void UseBinaryStandardOutput();
