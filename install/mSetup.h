// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>

// A call of a game's own setup program, System\Setup.exe in the game folder.
struct TSetupCommand {
    std::string Program;   // game folder + "\System\Setup.exe", as built
    std::string Verb;      // "install" or "uninstall"
    std::string Subject;   // the archive's full path, or the product name
    bool SubjectIsPath = false;
    std::string Prefix;    // the game's Wine prefix; empty for the default one

    // The whole command line: "program" verb "subject".
    std::string CommandLine() const;
    // Where the program is on this system (through the prefix for a folder
    // with a drive).
    std::string NativeProgram() const;
};

TSetupCommand InstallCommand(const std::string& gameFolder, const std::string& prefix,
                             const std::string& archivePath);
TSetupCommand UninstallCommand(const std::string& gameFolder, const std::string& prefix,
                               const std::string& productName);

// Whether the setup program started and, when not, why: no file at its
// path, no wine for a Windows executable, or a file that cannot be run. The
// windows say nothing of it; the command line reports the reason.
struct TSetupStart {
    std::string Problem;  // empty when the program started
    int ExitStatus = -1;  // when waited for: its exit status, 128 + a signal
    explicit operator bool() const { return Problem.empty(); }
};

// Why the setup program cannot be started now; empty when it can.
std::string SetupProblem(const TSetupCommand& command);
// Starts the setup program and returns at once, with the game's prefix as
// WINEPREFIX: a Windows executable through wine, any other program directly.
TSetupStart WinExec(const TSetupCommand& command);
// Starts the setup program as WinExec does and waits for its end.
TSetupStart RunSetupAndWait(const TSetupCommand& command);
