#include "platform/ShellEntry.h"

// Stand-in so that the program links while the desktop files are written
// elsewhere: it registers and removes nothing.
std::vector<std::string> RegisterShellEntry(const std::string&, const std::string&) {
    return {};
}

std::vector<std::string> RemoveShellEntry(const std::string&) {
    return {};
}
