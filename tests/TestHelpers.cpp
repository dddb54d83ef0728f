#include "TestHelpers.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace fs = std::filesystem;

TTestFolder::TTestFolder() {
    std::string pattern = (fs::temp_directory_path() / "tarnwick-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    FPath = pattern;
}

TTestFolder::~TTestFolder() {
    std::error_code ignored;
    fs::remove_all(FPath, ignored);
}

bool PathExists(const std::string& path) {
    std::error_code ignored;
    return fs::symlink_status(path, ignored).type() != fs::file_type::not_found;
}

std::string TreeListing(const std::string& folder) {
    std::vector<std::string> paths;
    for (const auto& item : fs::recursive_directory_iterator(folder))
        paths.push_back(fs::relative(item.path(), folder).string() + (item.is_directory() ? "/" : ""));
    std::sort(paths.begin(), paths.end());
    std::string listing;
    for (const std::string& path : paths) listing += path + "\n";
    return listing;
}

TScopedEnvironment::TScopedEnvironment(const char* name, const char* value) : FName(name) {
    const char* old = std::getenv(name);
    FHadValue = old != nullptr;
    if (old) FOldValue = old;
    if (value)
        ::setenv(name, value, 1);
    else
        ::unsetenv(name);
}

TScopedEnvironment::~TScopedEnvironment() {
    if (FHadValue)
        ::setenv(FName.c_str(), FOldValue.c_str(), 1);
    else
        ::unsetenv(FName.c_str());
}
