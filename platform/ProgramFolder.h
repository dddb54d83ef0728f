// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>

// The folder of the running executable, ending with a slash. Symbolic links
// to the executable are followed to its real folder.
std::string ProgramFolder();
void SetProgramFolder(const std::string& folder);  // for tests and portable set-ups

// The system's side: the running executable's real folder, ending with a
// separator, or "" when the system does not tell.
std::string ExecutableFolder();
// The file of the executable or library that holds the address; "" when
// none does.
std::string ModuleFileOf(const void* addressInModule);
