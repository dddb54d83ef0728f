// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/ProgramStarter.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The argument and environment arrays of execve, made before forking: the
// child of a process with threads may not allocate.
class TExecArrays {
public:
    // A variable named in environment replaces the inherited one: with LANG set to C, an inherited
    // LANG=de is left out and LANG=C is appended.
    TExecArrays(const std::vector<std::string>& argv, const TEnvironment& environment) : FArgv(argv) {
        for (char** variable = environ; *variable; ++variable) {
            const std::string entry = *variable;
            const std::string name = entry.substr(0, entry.find('='));
            const bool replaced = std::any_of(environment.begin(), environment.end(),
                                              [&](const auto& set) { return set.first == name; });
            if (!replaced) FEnvironment.push_back(entry);
        }
        for (const auto& [name, value] : environment) FEnvironment.push_back(name + "=" + value);
        // Pointers are taken only once the string vectors are complete, because a push_back may
        // move the strings and leave earlier pointers dangling. Both pointer arrays end in null,
        // as execve requires.
        for (std::string& argument : FArgv) FArgvPointers.push_back(argument.data());
        FArgvPointers.push_back(nullptr);
        for (std::string& entry : FEnvironment) FEnvironmentPointers.push_back(entry.data());
        FEnvironmentPointers.push_back(nullptr);
    }

    // Meant for a forked child. execve returns only on failure, and _exit then ends the child
    // without running exit handlers or flushing stdio buffers copied from the parent.
    [[noreturn]] void Exec() {
        ::execve(FArgvPointers[0], FArgvPointers.data(), FEnvironmentPointers.data());
        ::_exit(127);
    }

private:
    std::vector<std::string> FArgv;
    std::vector<std::string> FEnvironment;
    // Both arrays point into the strings of the two vectors above; in a copy of the object they
    // would still point into the source's strings.
    std::vector<char*> FArgvPointers;
    std::vector<char*> FEnvironmentPointers;
};

// Reduces the child's end to one number as shells do: an exit code is kept, and death by signal 9
// gives 128 + 9 = 137. A wait interrupted by a signal is repeated; -1 means that waiting failed.
int WaitFor(pid_t child) {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

// Two forks, so that the started program is nobody's child here and no
// zombie is left behind; the middle process is reaped at once.
bool SpawnDetached(TExecArrays& exec) {
    const pid_t middle = ::fork();
    if (middle < 0) return false;
    if (middle == 0) {
        ::setsid();
        if (::fork() == 0) exec.Exec();
        ::_exit(0);
    }
    WaitFor(middle);
    return true;
}

}  // namespace

bool IsExistingFile(const std::string& nativePath) {
    struct stat info {};
    return ::stat(nativePath.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string FullPath(const std::string& nativePath) {
    return std::filesystem::absolute(nativePath).string();
}

std::string FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    // The <= lets an empty last entry count, which stands for the current folder: with PATH
    // "/bin:" the second round starts at 5, the string's size, and tries "./" plus the name.
    while (start <= folders.size()) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        const std::string folder = folders.substr(start, end - start);
        const std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
        if (IsExistingFile(candidate) && ::access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return {};
}

bool IsWindowsExecutable(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    char magic[2] = {};
    return file.read(magic, 2) && magic[0] == 'M' && magic[1] == 'Z';
}

bool RunsThroughWine(const std::string& program) {
    return IsWindowsExecutable(program);
}

std::string WinePath(const std::string& nativePath) {
    // Wine maps drive Z: to the root folder by default, so /games/../a.umod becomes Z:\a.umod.
    std::string absolute = std::filesystem::absolute(nativePath).lexically_normal().string();
    for (char& c : absolute)
        if (c == '/') c = '\\';
    return "Z:" + absolute;
}

// An empty result means that the program cannot be started. Both callers test for it before
// building TExecArrays, whose first pointer would otherwise be null. Only arguments marked as
// paths are rewritten, and only for Wine.
std::vector<std::string> ProgramArgv(const std::string& program,
                                     const std::vector<TProgramArgument>& arguments) {
    if (!IsExistingFile(program)) return {};
    std::vector<std::string> argv;
    const bool throughWine = RunsThroughWine(program);
    if (throughWine) {
        const std::string wine = FindProgram("wine");
        if (wine.empty()) return {};
        argv = {wine, std::filesystem::absolute(program).string()};
    } else {
        // Execute permission matters only here; under Wine the file is data that wine loads.
        if (::access(program.c_str(), X_OK) != 0) return {};
        argv = {std::filesystem::absolute(program).string()};
    }
    for (const TProgramArgument& argument : arguments)
        argv.push_back(throughWine && argument.IsPath ? WinePath(argument.Text) : argument.Text);
    return argv;
}

bool StartProgram(const std::string& program, const std::vector<TProgramArgument>& arguments,
                  const TEnvironment& environment) {
    const std::vector<std::string> argv = ProgramArgv(program, arguments);
    if (argv.empty()) return false;
    TExecArrays exec(argv, environment);
    return SpawnDetached(exec);
}

// Waits for the program, unlike StartProgram. -1 means that it was not started or could not be
// waited for; 127 may also come from a failed execve in the child.
int RunProgram(const std::string& program, const std::vector<TProgramArgument>& arguments,
               const TEnvironment& environment) {
    const std::vector<std::string> argv = ProgramArgv(program, arguments);
    if (argv.empty()) return -1;
    TExecArrays exec(argv, environment);
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) exec.Exec();
    return WaitFor(child);
}
