#pragma once

#include <string>

// A call of a game's own setup program, System\Setup.exe in the game folder.
struct TSetupCommand {
    std::string Program;   // game folder + "\System\Setup.exe", as built
    std::string Verb;      // "install" or "uninstall"
    std::string Subject;   // the archive's full path, or the product name
    bool SubjectIsPath = false;

    // The whole command line: "program" verb "subject".
    std::string CommandLine() const;
};

TSetupCommand InstallCommand(const std::string& gameFolder, const std::string& archivePath);
TSetupCommand UninstallCommand(const std::string& gameFolder, const std::string& productName);

// Starts the setup program and returns at once. A missing program starts
// nothing and reports nothing.
void WinExec(const TSetupCommand& command);
