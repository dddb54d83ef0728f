#pragma once

#include <string>

// The folder of the running executable, ending with a slash. Symbolic links
// to the executable are followed to its real folder.
std::string ProgramFolder();
void SetProgramFolder(const std::string& folder);  // for tests and portable set-ups
