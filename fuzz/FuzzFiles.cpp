// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "FuzzFiles.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

void RemoveScratchFolder() {
    std::error_code ignored;
    fs::remove_all(ScratchFolder(), ignored);
}

// In memory where the system offers it: the parsers read, and the settings
// file writes and syncs, a file at every run.
fs::path ScratchBase() {
    const char* const memory = "/dev/shm";
    return ::access(memory, W_OK | X_OK) == 0 ? fs::path(memory) : fs::temp_directory_path();
}

std::string MakeScratchFolder() {
    std::string pattern = (ScratchBase() / "tarnwick-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch folder");
    fs::create_directory(pattern + "/tmp");
    ::setenv("TMPDIR", (pattern + "/tmp").c_str(), 1);
    return pattern + "/";
}

}  // namespace

const std::string& ScratchFolder() {
    // Never destroyed, so that the removal at exit can still read it.
    static const std::string* folder = [] {
        auto* made = new std::string(MakeScratchFolder());
        std::atexit(RemoveScratchFolder);
        return made;
    }();
    return *folder;
}

std::string WriteScratchFile(const std::string& name, const uint8_t* data, size_t size) {
    const fs::path path = ScratchFolder() + name;
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
    return path.string();
}

std::string AsText(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}
