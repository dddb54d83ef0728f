#include "platform/FileSystemPath.h"

std::filesystem::path FileSystemPath(const std::string& utf8) {
    return std::filesystem::path(utf8);
}

std::string Utf8Path(const std::filesystem::path& path) {
    return path.string();
}

std::string SlashedUtf8Path(const std::filesystem::path& path) {
    return path.string();
}
