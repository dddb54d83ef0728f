// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>
#include <utility>
#include <vector>

// One argument of a program to start. Path arguments are handed to a Windows
// program run through wine in wine's form of the path.
struct TProgramArgument {
    std::string Text;
    bool IsPath = false;
};

// Variables set in the started program's environment, over the caller's own.
using TEnvironment = std::vector<std::pair<std::string, std::string>>;

// True when the path names a file (not a folder), following links.
bool IsExistingFile(const std::string& nativePath);

// The absolute form of a native path, as a started program needs it.
std::string FullPath(const std::string& nativePath);

// True when the file begins with "MZ", as Windows executables do.
bool IsWindowsExecutable(const std::string& path);

// True when the program is a Windows executable started through wine;
// never on Windows.
bool RunsThroughWine(const std::string& program);

// The full path of a program found on $PATH, as a shell would find it (on
// Windows as the system finds it, with the extensions of %PATHEXT%); empty
// when there is none.
std::string FindProgram(const std::string& name);

// The argument vector that starts `program` (a native path): the program
// itself, or wine and the program when the file is a Windows executable.
// Empty when the program, or wine for a Windows executable, is missing.
// On Windows the program itself, always without wine.
std::vector<std::string> ProgramArgv(const std::string& program,
                                     const std::vector<TProgramArgument>& arguments);

// Starts the program without a shell, detached, without waiting for it.
// Nothing starts when ProgramArgv is empty; false then.
bool StartProgram(const std::string& program, const std::vector<TProgramArgument>& arguments,
                  const TEnvironment& environment);
// Starts the program without a shell and waits for its end. Returns its exit
// status, 128 + the signal that ended it, or -1 when nothing started.
int RunProgram(const std::string& program, const std::vector<TProgramArgument>& arguments,
               const TEnvironment& environment);

// A native path as wine's Windows programs see it: Z: and the absolute path
// with backslashes. On Windows the path as given, with backslashes.
std::string WinePath(const std::string& nativePath);
