// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "bench/BenchRegistry.h"

#include "bench/BenchGoals.h"

#include "fixtures/UmodWriter.h"
#include "platform/Registry.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

constexpr size_t kFileBytes = size_t(59) << 20;
const char* const kGameKey = "Software\\Unreal Technology\\Installed Apps\\UT2004";

// Wine's first lines and the game's key, then key lines of about 2,000
// bytes, each a chain of 400 levels under a key of its own: every level is a
// new key, about five bytes of the file each.
std::string DeepRegistry() {
    std::string text = "WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n#arch=win32\n\n"
                       "[Software\\\\Unreal Technology\\\\Installed Apps\\\\UT2004] 1700000000\n"
                       "#time=1d9c0a0a0a0a0a0\n\"Folder\"=\"C:\\\\UT2004\"\n\n";
    text.reserve(kFileBytes + 4096);
    for (int line = 0; text.size() < kFileBytes; ++line) {
        std::string path = "Software\\\\Deep" + std::to_string(line);
        for (int level = 0; path.size() < 2000; ++level) path += "\\\\k" + std::to_string(level % 100);
        text += "[" + path + "] 1700000000\n\n";
    }
    return text;
}

// The peak of the resident memory, from when it was last reset; 0 where the
// system cannot tell or reset it.
long PeakKiB(bool reset) {
    if (reset) {
        std::ofstream clear("/proc/self/clear_refs");
        if (!(clear << "5" << std::flush)) return 0;
    }
    std::ifstream status("/proc/self/status");
    long kib = 0;
    for (std::string line; std::getline(status, line);)
        if (std::sscanf(line.c_str(), "VmHWM: %ld kB", &kib) == 1) return kib;
    return 0;
}

}  // namespace

void BenchRegistry(const std::string& folder) {
    const std::string path = folder + "/system.reg";
    WriteBytes(path, DeepRegistry());
    const double mib = static_cast<double>(std::filesystem::file_size(path)) / (1 << 20);
    std::printf("Reading a hostile Wine registry file of %.0f MiB, keys 400 levels deep\n", mib);

    const long before = PeakKiB(true);
    const auto start = std::chrono::steady_clock::now();
    const TRegistry registry(path);
    const bool found = registry.ReadString(kGameKey, "Folder") == "C:\\UT2004";
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double peak = (PeakKiB(false) - before) / 1024.0;
    std::printf("  read and the game's folder found (%s): %.2f s\n", found ? "yes" : "NO", seconds);
    ReportGoal(Printed("a hostile %.0f MiB Wine registry read, the game's folder %s", mib, found ? "found" : "NOT found"),
               "found", found);
    if (before > 0) {
        std::printf("  peak memory %.0f MiB: %.1f times the file (goal: at most 4)\n\n", peak, peak / mib);
        ReportGoal(Printed("that registry's peak memory: %.1f times the file", peak / mib), "at most 4 times",
                   peak / mib <= 4);
    } else {
        std::printf("  peak memory cannot be measured on this system\n\n");
    }
    std::filesystem::remove(path);
}
