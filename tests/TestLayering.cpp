// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The layering of the sources: platform, then the archive core, then the
// models, then the windows. Includes point down only, so no two modules
// include each other, directly or through others.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* const kFolders[] = {"platform", "umod", "browser", "install", "viewers", "audio",
                                "options",  "controls", "app", "cli"};

struct TModule {
    std::set<std::string> Includes;  // other modules, as "folder/name"
};

// Modules by their path without extension ("platform/Paths",
// "platform/windows/Win32"); a header and its source make one module.
std::map<std::string, TModule> ReadModules() {
    const std::regex local(R"re(^\s*#\s*include\s*"([a-z]+(?:/[a-z]+)?/[A-Za-z_0-9]+)\.h")re");
    std::map<std::string, TModule> modules;
    const fs::path root(TARNWICK_SOURCE_DIR);
    for (const char* folder : kFolders) {
        for (const auto& file : fs::recursive_directory_iterator(root / folder)) {
            const std::string ext = file.path().extension().string();
            if (ext != ".h" && ext != ".cpp") continue;
            const std::string name = fs::relative(file.path(), root).replace_extension().generic_string();
            TModule& module = modules[name];
            std::ifstream in(file.path());
            std::smatch match;
            for (std::string line; std::getline(in, line);) {
                if (std::regex_search(line, match, local) && match[1] != name) module.Includes.insert(match[1]);
            }
        }
    }
    return modules;
}

// The block of a CMake command that begins with `opening`, up to its ")".
std::string Block(const std::string& text, const std::string& opening) {
    const size_t start = text.find(opening);
    return start == std::string::npos ? "" : text.substr(start, text.find(')', start) - start);
}

// The modules whose sources a library of the build lists, directly or in
// the source lists it names.
std::set<std::string> LibraryModules(const std::string& library) {
    std::string text;
    for (const char* file : {"CMakeLists.txt", "cmake/Sources.cmake"}) {
        std::ifstream in(fs::path(TARNWICK_SOURCE_DIR) / file);
        text.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::string sources = Block(text, "add_library(" + library + " ");
    const std::regex list(R"re(\$\{([A-Z_]+)\})re");
    for (std::sregex_iterator it(sources.begin(), sources.end(), list), end; it != end; ++it)
        sources += Block(text, "set(" + (*it)[1].str() + "\n") + Block(text, "set(" + (*it)[1].str() + " ");
    const std::regex source(R"re(([a-z]+(?:/[a-z]+)?/[A-Za-z_0-9]+)\.cpp)re");
    std::set<std::string> modules;
    for (std::sregex_iterator it(sources.begin(), sources.end(), source), end; it != end; ++it) modules.insert((*it)[1]);
    return modules;
}

std::string Folder(const std::string& module) {
    return module.substr(0, module.find('/'));
}

// The first circle found, as the modules along it; empty when there is none.
std::vector<std::string> FindCircle(const std::map<std::string, TModule>& modules) {
    enum class State { New, Open, Done };
    std::map<std::string, State> state;
    for (const auto& [start, unused] : modules) {
        if (state[start] != State::New) continue;
        std::vector<std::pair<std::string, std::set<std::string>::const_iterator>> path;
        path.emplace_back(start, modules.at(start).Includes.begin());
        state[start] = State::Open;
        while (!path.empty()) {
            auto& [name, next] = path.back();
            const auto& includes = modules.at(name).Includes;
            if (next == includes.end()) {
                state[name] = State::Done;
                path.pop_back();
                continue;
            }
            const std::string target = *next++;
            if (!modules.count(target)) continue;
            if (state[target] == State::Open) {
                std::vector<std::string> circle;
                for (const auto& step : path) circle.push_back(step.first);
                circle.push_back(target);
                return circle;
            }
            if (state[target] == State::New) {
                state[target] = State::Open;
                path.emplace_back(target, modules.at(target).Includes.begin());
            }
        }
    }
    return {};
}

std::string Joined(const std::vector<std::string>& names) {
    std::string text;
    for (const auto& name : names) text += (text.empty() ? "" : " -> ") + name;
    return text;
}

}  // namespace

TEST(Layering, NoModulesIncludeEachOther) {
    EXPECT_EQ(Joined(FindCircle(ReadModules())), "");
}

TEST(Layering, CoreModulesNeverIncludeWindows) {
    const auto modules = ReadModules();
    const auto windows = LibraryModules("tarnwick_windows");
    ASSERT_FALSE(windows.empty());
    for (const char* library : {"tarnwick_core", "tarnwick_audio"}) {
        const auto core = LibraryModules(library);
        ASSERT_FALSE(core.empty()) << library;
        for (const auto& name : core)
            for (const auto& target : modules.at(name).Includes)
                EXPECT_FALSE(windows.count(target)) << name << " includes " << target;
    }
}

TEST(Layering, PlatformAndArchiveCoreIncludeOnlyBelowThemselves) {
    const std::map<std::string, std::set<std::string>> allowed = {
        {"platform", {"platform"}},
        {"umod", {"platform", "umod"}},
    };
    for (const auto& [name, module] : ReadModules()) {
        const auto rule = allowed.find(Folder(name));
        if (rule == allowed.end()) continue;
        for (const auto& target : module.Includes)
            EXPECT_TRUE(rule->second.count(Folder(target))) << name << " includes " << target;
    }
}

// The operating system's own headers stay in the platform layer's folder for
// that system, so that a port is one folder to write.
TEST(Layering, SystemHeadersOnlyInThePlatformFolderOfTheirSystem) {
    const std::regex system(R"re(^\s*#\s*include\s*<(sys/[^>]+|dirent\.h|unistd\.h|fcntl\.h|poll\.h|windows\.h)>)re");
    const fs::path root(TARNWICK_SOURCE_DIR);
    for (const char* folder : kFolders) {
        for (const auto& file : fs::recursive_directory_iterator(root / folder)) {
            const std::string name = fs::relative(file.path(), root).generic_string();
            if (name.rfind("platform/posix/", 0) == 0 || name.rfind("platform/windows/", 0) == 0) continue;
            std::ifstream in(file.path());
            std::smatch match;
            for (std::string line; std::getline(in, line);)
                if (std::regex_search(line, match, system)) ADD_FAILURE() << name << " includes <" << match[1] << ">";
        }
    }
}

// Every source file opens with the licence notice.
TEST(Layering, EverySourceFileOpensWithTheLicenceNotice) {
    const fs::path root(TARNWICK_SOURCE_DIR);
    std::vector<std::string> folders(std::begin(kFolders), std::end(kFolders));
    folders.insert(folders.end(), {"tests", "bench", "fuzz", "resources", "samples"});
    int files = 0;
    for (const std::string& folder : folders) {
        for (const auto& file : fs::recursive_directory_iterator(root / folder)) {
            const std::string ext = file.path().extension().string();
            if (ext != ".h" && ext != ".cpp") continue;
            std::ifstream in(file.path());
            std::string line;
            for (int n = 0; n < 3 && std::getline(in, line); ++n) {
            }
            EXPECT_EQ(line, "// SPDX-License-Identifier: GPL-3.0-or-later") << file.path();
            ++files;
        }
    }
    EXPECT_GT(files, 300);
}
