// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "install/mSetup.h"

#include "platform/ProgramStarter.h"
#include "platform/WinePrefix.h"

namespace {

std::vector<TProgramArgument> Arguments(const TSetupCommand& command) {
    return {{command.Verb, false}, {command.Subject, command.SubjectIsPath}};
}

TEnvironment Environment(const TSetupCommand& command) {
    return PrefixEnvironment(command.Prefix);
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

bool WinExec(const TSetupCommand& command) {
    return StartProgram(command.NativeProgram(), Arguments(command), Environment(command));
}

int RunSetupAndWait(const TSetupCommand& command) {
    return RunProgram(command.NativeProgram(), Arguments(command), Environment(command));
}
