/*
 * Starts another program that outlives this process, through Wine when it is a Windows executable.
 * StartProgram has ProgramArgv build the full command line and passes it to SpawnDetached. An
 * empty command line means that the program cannot be run, and then nothing is started and no
 * error is raised.
 */
#include "platform/ProgramStarter.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Links are followed. Folders must be ruled out here, as they usually pass the X_OK test too.
bool IsRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Goes by the first two bytes, not the file's extension; a file too short to hold them is no
// match.
bool IsWindowsExecutable(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    char magic[2] = {};
    return file.read(magic, 2) && magic[0] == 'M' && magic[1] == 'Z';
}

std::string FindOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    // The end itself is a valid start: "/bin:" has an empty last entry at 5, and an empty entry
    // means the current folder.
    while (start <= folders.size()) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        const std::string folder = folders.substr(start, end - start);
        const std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
        if (IsRegularFile(candidate) && ::access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return {};
}

// Two forks, so that the started program is nobody's child here and no
// zombie is left behind; the middle process is reaped at once.
void SpawnDetached(const std::vector<std::string>& argv) {
    // The pointers are made before the fork, as a child of a threaded process should not allocate
    // memory. They point into `argv`, and execv needs the null at the end.
    std::vector<char*> pointers;
    for (const std::string& argument : argv) pointers.push_back(const_cast<char*>(argument.c_str()));
    pointers.push_back(nullptr);

    const pid_t middle = ::fork();
    if (middle < 0) return;
    if (middle == 0) {
        ::setsid();
        if (::fork() == 0) {
            ::execv(pointers[0], pointers.data());
            ::_exit(127);
        }
        ::_exit(0);
    }
    int status = 0;
    // A signal can interrupt the wait; giving up then would leave the middle process as a zombie.
    while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace

// Wine by default shows the root folder as drive Z:, so "/home/a/../b.umod" becomes
// "Z:\home\b.umod". The ".." is removed by text alone, without looking at links.
std::string WinePath(const std::string& nativePath) {
    std::string absolute = std::filesystem::absolute(nativePath).lexically_normal().string();
    for (char& c : absolute)
        if (c == '/') c = '\\';
    return "Z:" + absolute;
}

std::vector<std::string> ProgramArgv(const std::string& program,
                                     const std::vector<TProgramArgument>& arguments) {
    if (!IsRegularFile(program)) return {};
    std::vector<std::string> argv;
    const bool throughWine = IsWindowsExecutable(program);
    if (throughWine) {
        const std::string wine = FindOnPath("wine");
        if (wine.empty()) return {};
        argv = {wine, std::filesystem::absolute(program).string()};
    } else {
        // Asked of native programs only: Wine reads a Windows executable as data, so that one
        // needs no execute permission.
        if (::access(program.c_str(), X_OK) != 0) return {};
        argv = {std::filesystem::absolute(program).string()};
    }
    for (const TProgramArgument& argument : arguments)
        argv.push_back(throughWine && argument.IsPath ? WinePath(argument.Text) : argument.Text);
    return argv;
}

void StartProgram(const std::string& program, const std::vector<TProgramArgument>& arguments) {
    const std::vector<std::string> argv = ProgramArgv(program, arguments);
    if (!argv.empty()) SpawnDetached(argv);
}
