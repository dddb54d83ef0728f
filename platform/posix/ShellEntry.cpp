// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/ShellEntry.h"

#include "platform/AtomicFile.h"
#include "platform/Exception.h"
#include "platform/ProgramStarter.h"
#include "platform/TextCodec.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

const char* const kFilePrefix = "tarnwick-shell-";
const char* const kIconName = "org.tarnwick.Tarnwick";
// Bytes of the menu text spelled out in a file name; longer texts are cut
// there and followed by a hash of the whole, to stay within NAME_MAX.
constexpr size_t kSpelledBytes = 100;

std::string DataHome() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg == '/') return xdg;  // relative values are to be ignored
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + "/.local/share";
}

std::string ApplicationsFolder() {
    return DataHome() + "/applications";
}

std::string ServiceMenuFolder() {
    return DataHome() + "/kio/servicemenus";
}

std::string Hex(const unsigned char* bytes, size_t count) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (size_t i = 0; i < count; ++i) {
        hex += digits[bytes[i] >> 4];
        hex += digits[bytes[i] & 15];
    }
    return hex;
}

// The file name of a menu text's entry: only hexadecimal digits come from
// the text, so no text can name another folder or file.
std::string EntryFileName(const std::string& menuText) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(menuText.data());
    std::string id = Hex(bytes, std::min(menuText.size(), kSpelledBytes));
    if (menuText.size() > kSpelledBytes) {
        uint64_t hash = 14695981039346656037ull;  // FNV-1a
        for (unsigned char byte : menuText) hash = (hash ^ byte) * 1099511628211ull;
        unsigned char hashBytes[8];
        for (int i = 0; i < 8; ++i) hashBytes[i] = static_cast<unsigned char>(hash >> (56 - 8 * i));
        id += "-" + Hex(hashBytes, 8);
    }
    return kFilePrefix + id + ".desktop";
}

// A string value with the escapes of desktop entries; a leading blank would
// otherwise be taken for the space after the equals sign.
std::string EscapedValue(const std::string& text) {
    std::string value;
    for (char c : text) {
        switch (c) {
        case '\\': value += "\\\\"; break;
        case '\n': value += "\\n"; break;
        case '\t': value += "\\t"; break;
        case '\r': value += "\\r"; break;
        case ' ': value += value.empty() ? "\\s" : " "; break;
        default:
            // Other control characters have no escape and no place in a value.
            value += static_cast<unsigned char>(c) < 32 || c == 127 ? ' ' : c;
        }
    }
    return value;
}

// The executable as one quoted argument of an Exec key: inside the quotes,
// the quote, backquote, dollar sign and backslash take a backslash, and a
// percent sign is doubled so that it is no field code.
std::string QuotedArgument(const std::string& path) {
    std::string quoted = "\"";
    for (char c : path) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        quoted += c;
        if (c == '%') quoted += '%';
    }
    return quoted + "\"";
}

std::string ProgramPath(const std::string& executable) {
    if (!IsValidUtf8(executable))
        throw Exception("The program's path \"" + DisplayText(executable) +
                        "\" is not UTF-8 and cannot be named in a desktop entry.");
    return fs::absolute(executable).lexically_normal().string();
}

std::string ExecValue(const std::string& program) {
    return EscapedValue(QuotedArgument(program)) + " %f";
}

// The entry starts the program by its absolute path; TryExec names the same
// file, so that desktops hide the entry once the program is gone (the
// package purged, the build folder deleted) instead of offering a dead item.
std::string ApplicationEntry(const std::string& name, const std::string& program) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=" + name + "\n"
           "Exec=" + ExecValue(program) + "\n"
           "TryExec=" + EscapedValue(program) + "\n"
           "MimeType=application/octet-stream;\n"
           "NoDisplay=true\n"
           "Icon=" + std::string(kIconName) + "\n";
}

// Dolphin's service menu. Every file is an application/octet-stream to the
// file manager, as all/allfiles would say, and that type also passes
// desktop-file-validate.
std::string ServiceMenu(const std::string& name, const std::string& program) {
    return ApplicationEntry(name, program) +
           "Actions=open;\n"
           "\n"
           "[Desktop Action open]\n"
           "Name=" + name + "\n"
           "Exec=" + ExecValue(program) + "\n"
           "Icon=" + std::string(kIconName) + "\n";
}

void CreateFolder(const std::string& folder) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) RaiseFileError("Cannot create folder", folder, error.value());
}

// The file manager runs a service menu outside the system's folders only
// when the file is executable; whoever may read it may run it.
void MakeExecutable(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) RaiseFileError("Cannot create file", path, errno);
    const mode_t mode = info.st_mode & 07777;
    if (::chmod(path.c_str(), mode | ((mode & 0444) >> 2)) != 0) RaiseFileError("Cannot create file", path, errno);
}

// Brings the file managers' list of applications up to date, where the
// tool for it is installed.
void RefreshDesktopDatabase() {
    const std::string tool = FindProgram("update-desktop-database");
    if (!tool.empty()) RunProgram(tool, {{"--quiet", false}, {ApplicationsFolder(), false}}, {});
}

}  // namespace

std::vector<std::string> RegisterShellEntry(const std::string& menuText, const std::string& executable) {
    if (menuText.empty()) return {};
    const std::string name = EscapedValue(DisplayText(menuText));
    const std::string program = ProgramPath(executable);
    const std::string fileName = EntryFileName(menuText);
    const std::string application = ApplicationsFolder() + "/" + fileName;
    const std::string serviceMenu = ServiceMenuFolder() + "/" + fileName;

    CreateFolder(ApplicationsFolder());
    WriteFileAtomically(application, ApplicationEntry(name, program));
    CreateFolder(ServiceMenuFolder());
    WriteFileAtomically(serviceMenu, ServiceMenu(name, program));
    MakeExecutable(serviceMenu);
    RefreshDesktopDatabase();
    return {application, serviceMenu};
}

std::vector<std::string> RemoveShellEntry(const std::string& menuText) {
    if (menuText.empty()) return {};
    const std::string fileName = EntryFileName(menuText);
    std::vector<std::string> removed;
    for (const std::string& path : {ApplicationsFolder() + "/" + fileName, ServiceMenuFolder() + "/" + fileName}) {
        std::error_code error;
        if (fs::remove(path, error)) removed.push_back(path);
    }
    if (!removed.empty()) RefreshDesktopDatabase();
    return removed;
}
