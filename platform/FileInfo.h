#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

// What is at a native path, links followed.
struct TFileStatus {
    enum class TKind { Missing, Unreadable, Regular, Other };
    TKind Kind = TKind::Missing;
    uint64_t Size = 0;  // of a regular file
};
TFileStatus FileStatusOf(const std::string& nativePath);

// The root of the file system that holds an existing native folder: the
// mount point on Linux ("/" when it cannot be told), the volume on Windows
// ("C:/", "//server/share/"). Ends with a slash.
std::string FileSystemRootOf(const std::string& nativeFolder);

// A native path (UTF-8) as std::filesystem takes it, and back.
std::filesystem::path FsPathOf(const std::string& nativePath);
std::string NativePathOf(const std::filesystem::path& path);
