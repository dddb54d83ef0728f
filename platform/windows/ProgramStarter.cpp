// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/ProgramStarter.h"

#include "platform/windows/Win32.h"

#include <algorithm>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <map>

namespace {

// One argument as the C runtime's and CommandLineToArgvW's reading gives it
// back: always in quotes; a quote inside takes a backslash, and the
// backslashes before a quote, or before the closing one, are doubled. No
// argument can then end early or add another.
std::wstring QuotedArgument(const std::wstring& argument) {
    std::wstring quoted = L"\"";
    size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(2 * backslashes, L'\\');
    return quoted + L"\"";
}

std::wstring CommandLine(const std::vector<std::string>& argv) {
    std::wstring line;
    for (const std::string& argument : argv) line += (line.empty() ? L"" : L" ") + QuotedArgument(Wide(argument));
    return line;
}

std::wstring UpperName(const std::wstring& name) {
    std::wstring upper = name;
    for (wchar_t& c : upper) c = static_cast<wchar_t>(std::towupper(c));
    return upper;
}

// The caller's environment with the given variables set over it, as the
// block CreateProcessW takes: sorted by name ignoring case, each
// "name=value" ending with a NUL, and one more NUL at the end.
std::wstring EnvironmentBlock(const TEnvironment& environment) {
    std::map<std::wstring, std::wstring> variables;  // upper-cased name -> "name=value"
    if (wchar_t* block = ::GetEnvironmentStringsW()) {
        for (const wchar_t* entry = block; *entry; entry += std::wcslen(entry) + 1) {
            const std::wstring text = entry;
            // Entries like "=C:=C:\\folder" keep the current folder of each drive.
            const size_t equals = text.find(L'=', 1);
            variables[UpperName(text.substr(0, equals))] = text;
        }
        ::FreeEnvironmentStringsW(block);
    }
    for (const auto& [name, value] : environment)
        variables[UpperName(Wide(name))] = Wide(name) + L"=" + Wide(value);
    std::wstring block;
    for (const auto& [name, entry] : variables) block += entry + L'\0';
    return block + L'\0';
}

// Starts the program; the process handle when it started, else null.
HANDLE Spawn(const std::string& program, const std::vector<TProgramArgument>& arguments,
             const TEnvironment& environment) {
    const std::vector<std::string> argv = ProgramArgv(program, arguments);
    if (argv.empty()) return nullptr;
    std::wstring line = CommandLine(argv);
    std::wstring block = EnvironmentBlock(environment);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(Wide(argv[0]).c_str(), line.data(), nullptr, nullptr, FALSE, CREATE_UNICODE_ENVIRONMENT,
                          block.data(), nullptr, &startup, &process))
        return nullptr;
    ::CloseHandle(process.hThread);
    return process.hProcess;
}

bool HasExtension(const std::string& name) {
    const size_t slash = name.find_last_of("\\/");
    return name.find('.', slash == std::string::npos ? 0 : slash + 1) != std::string::npos;
}

std::string SearchPath(const std::string& name, const wchar_t* extension) {
    wchar_t found[MAX_PATH * 4];
    const DWORD length = ::SearchPathW(nullptr, Wide(name).c_str(), extension, MAX_PATH * 4, found, nullptr);
    if (length == 0 || length >= MAX_PATH * 4) return {};
    const std::string path = Narrow(found);
    return IsExistingFile(path) ? path : std::string();
}

std::string Variable(const wchar_t* name) {
    const DWORD size = ::GetEnvironmentVariableW(name, nullptr, 0);
    if (size == 0) return {};
    std::wstring value(size, L'\0');
    value.resize(::GetEnvironmentVariableW(name, value.data(), size));
    return Narrow(value);
}

}  // namespace

bool IsExistingFile(const std::string& nativePath) {
    const DWORD attributes = ::GetFileAttributesW(Wide(nativePath).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string FullPath(const std::string& nativePath) {
    const std::wstring path = Wide(nativePath);
    const DWORD size = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0) return nativePath;
    std::wstring full(size, L'\0');
    full.resize(::GetFullPathNameW(path.c_str(), size, full.data(), nullptr));
    return Narrow(full);
}

bool IsWindowsExecutable(const std::string& path) {
    std::ifstream file(std::filesystem::path(Wide(path)), std::ios::binary);
    char magic[2] = {};
    return file.read(magic, 2) && magic[0] == 'M' && magic[1] == 'Z';
}

// A name without an extension is tried with each of %PATHEXT% in turn, as
// the command prompt does.
std::string FindProgram(const std::string& name) {
    if (HasExtension(name)) return SearchPath(name, nullptr);
    std::string extensions = Variable(L"PATHEXT");
    if (extensions.empty()) extensions = ".COM;.EXE;.BAT;.CMD";
    size_t start = 0;
    while (start <= extensions.size()) {
        size_t end = extensions.find(';', start);
        if (end == std::string::npos) end = extensions.size();
        if (end > start) {
            const std::string found = SearchPath(name, Wide(extensions.substr(start, end - start)).c_str());
            if (!found.empty()) return found;
        }
        start = end + 1;
    }
    return {};
}

bool RunsThroughWine(const std::string&) {
    return false;
}

std::string WinePath(const std::string& nativePath) {
    std::string path = nativePath;
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

std::vector<std::string> ProgramArgv(const std::string& program, const std::vector<TProgramArgument>& arguments) {
    if (!IsExistingFile(program)) return {};
    std::vector<std::string> argv = {FullPath(program)};
    for (const TProgramArgument& argument : arguments)
        argv.push_back(argument.IsPath ? WinePath(argument.Text) : argument.Text);
    return argv;
}

bool StartProgram(const std::string& program, const std::vector<TProgramArgument>& arguments,
                  const TEnvironment& environment) {
    const HANDLE process = Spawn(program, arguments, environment);
    if (!process) return false;
    ::CloseHandle(process);
    return true;
}

int RunProgram(const std::string& program, const std::vector<TProgramArgument>& arguments,
               const TEnvironment& environment) {
    const HANDLE process = Spawn(program, arguments, environment);
    if (!process) return -1;
    ::WaitForSingleObject(process, INFINITE);
    DWORD status = 0;
    const bool known = ::GetExitCodeProcess(process, &status);
    ::CloseHandle(process);
    return known ? static_cast<int>(status) : -1;
}
