#include "install/mSetup.h"

#include "platform/Paths.h"
#include "platform/ProgramStarter.h"

#include <filesystem>

std::string TSetupCommand::CommandLine() const {
    return "\"" + Program + "\" " + Verb + " \"" + Subject + "\"";
}

TSetupCommand InstallCommand(const std::string& gameFolder, const std::string& archivePath) {
    const std::string fullPath = std::filesystem::absolute(archivePath).string();
    return {gameFolder + "\\System\\Setup.exe", "install", fullPath, true};
}

TSetupCommand UninstallCommand(const std::string& gameFolder, const std::string& productName) {
    return {gameFolder + "\\System\\setup.exe", "uninstall", productName, false};
}

void WinExec(const TSetupCommand& command) {
    StartProgram(ResolveCase(command.Program),
                 {{command.Verb, false}, {command.Subject, command.SubjectIsPath}});
}
