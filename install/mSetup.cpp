// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "install/mSetup.h"

#include "platform/ProgramStarter.h"
#include "platform/WinePrefix.h"

namespace {

// Builds the calls of a game's setup program and runs them, either without waiting or until the
// program ends. A TSetupCommand keeps the path as built, and NativeProgram resolves it through the
// prefix just before use. The start functions pass verb and subject as separate arguments, so the
// quoted CommandLine plays no part in starting.
std::vector<TProgramArgument> Arguments(const TSetupCommand& command) {
    return {{command.Verb, false}, {command.Subject, command.SubjectIsPath}};
}

TEnvironment Environment(const TSetupCommand& command) {
    return PrefixEnvironment(command.Prefix);
}

std::string WhyNotStarted(const std::string& program) {
    // The order matters: a file that is not there is reported as such, even if it would also need
    // wine.
    if (!IsExistingFile(program)) return "No setup program at " + program;
    if (RunsThroughWine(program)) return "wine, needed for " + program + ", was not found on PATH";
    return "The setup program " + program + " cannot be run";
}

}  // namespace

std::string TSetupCommand::CommandLine() const {
    return "\"" + Program + "\" " + Verb + " \"" + Subject + "\"";
}

std::string TSetupCommand::NativeProgram() const {
    return ResolveGamePath(Program, Prefix);
}

TSetupCommand InstallCommand(const std::string& gameFolder, const std::string& prefix,
                             const std::string& archivePath) {
    return {gameFolder + "\\System\\Setup.exe", "install", FullPath(archivePath), true, prefix};
}

TSetupCommand UninstallCommand(const std::string& gameFolder, const std::string& prefix,
                               const std::string& productName) {
    return {gameFolder + "\\System\\setup.exe", "uninstall", productName, false, prefix};
}

std::string SetupProblem(const TSetupCommand& command) {
    const std::string program = command.NativeProgram();
    // An empty argument vector means that the program cannot be started, so the reason can be
    // found without starting anything.
    return ProgramArgv(program, {}).empty() ? WhyNotStarted(program) : std::string();
}

TSetupStart WinExec(const TSetupCommand& command) {
    const std::string program = command.NativeProgram();
    if (StartProgram(program, Arguments(command), Environment(command))) return {};
    return {WhyNotStarted(program)};
}

TSetupStart RunSetupAndWait(const TSetupCommand& command) {
    const std::string program = command.NativeProgram();
    const int status = RunProgram(program, Arguments(command), Environment(command));
    // A negative status means that nothing ran. Zero and above is the program's own result, so a
    // setup that ran and failed still has an empty Problem.
    if (status < 0) return {WhyNotStarted(program)};
    return {{}, status};
}
