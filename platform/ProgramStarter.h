#pragma once

#include <string>
#include <vector>

// One argument of a program to start. Path arguments are handed to a Windows
// program run through wine in wine's form of the path.
struct TProgramArgument {
    std::string Text;
    bool IsPath = false;
};

// The argument vector that starts `program` (a native path): the program
// itself, or wine and the program when the file is a Windows executable.
// Empty when the program, or wine for a Windows executable, is missing.
std::vector<std::string> ProgramArgv(const std::string& program,
                                     const std::vector<TProgramArgument>& arguments);

// Starts the program without a shell, detached, without waiting for it.
// Nothing starts when ProgramArgv is empty; nothing is reported either way.
void StartProgram(const std::string& program, const std::vector<TProgramArgument>& arguments);

// A native path as wine's Windows programs see it: Z: and the absolute path
// with backslashes.
std::string WinePath(const std::string& nativePath);
