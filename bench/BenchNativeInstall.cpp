// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Native installation on manifests of many lines: the archive's (many
// requirements, ini edits and files) and the game's (many products, their
// records and reference counts), each as long as the size measured.
#include "bench/BenchNativeInstall.h"

#include "bench/BenchGoals.h"

#include "fixtures/UmodWriter.h"
#include "install/mNativeInstall.h"
#include "umod/ut_umods.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string Number(int n) {
    return std::to_string(n);
}

// An archive whose manifest has `lines` lines: half of them requirements,
// a quarter ini edits, one in a thousand files, the rest comments.
std::string ArchiveOf(int lines, const std::string& path) {
    TUmodWriter writer;
    std::string manifest = "[Setup]\r\nProduct=BenchMod\r\nVersion=100\r\nGroup=Files\r\n";
    for (int i = 0; i < lines / 2; ++i) manifest += "Requires=GameRequirement\r\n";
    manifest += "\r\n[GameRequirement]\r\nProduct=BenchGame\r\nVersion=400\r\n\r\n[Files]\r\n";
    for (int i = 0; i < lines / 4; ++i)
        manifest += "AddIni=BenchGame.ini,Engine.GameEngine.ServerPackages=Package" + Number(i) + "\r\n";
    for (int i = 0; i < lines / 1000; ++i) {
        const std::string name = "Bench" + Number(i % 10) + "\\File" + Number(i) + ".u";
        manifest += "File=(Src=" + name + ")\r\n";
        writer.Add(name, std::string(64, 'x'));
    }
    for (int i = 0; i < lines / 4 - lines / 1000; ++i) manifest += "; line " + Number(i) + "\r\n";
    writer.Add("System\\Manifest.ini", manifest);
    writer.Save(path);
    return path;
}

// A game whose manifest has about `lines` lines: products installed before
// with their records and counts, and the game's own files in item form.
void MakeGame(int lines, const std::string& game) {
    fs::remove_all(game);
    fs::create_directories(game + "/System");
    const int products = lines / 10;
    std::string setup = "[Setup]\r\nProduct=BenchGame\r\nVersion=436\r\nGroup=GameGroup\r\n";
    std::string records, counts = "[RefCounts]\r\n", items = "[GameGroup]\r\n";
    for (int i = 0; i < products; ++i) {
        setup += "Group=Product" + Number(i) + "\r\n";
        records += "[Product" + Number(i) + "]\r\nFile=System\\Product" + Number(i) +
                   ".u\r\nCaption=Product\r\nVersion=1\r\n\r\n";
        counts += "File:System\\Product" + Number(i) + ".u=1\r\n";
    }
    for (int i = 0; i < lines - 7 * products; ++i) items += "File=(Src=System\\Game" + Number(i) + ".u,Size=6)\r\n";
    WriteBytes(game + "/System/Manifest.ini", setup + "\r\n" + items + "\r\n" + records + counts + "\r\n");
    WriteBytes(game + "/System/BenchGame.ini", "[Engine.GameEngine]\r\nServerPackages=Botpack\r\n");
}

double SecondsOf(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

void BenchNativeInstall(const std::string& folder) {
    std::printf("Native installation and removal, manifests of 10,000 and 100,000 lines (best of 3)\n");
    const int sizes[2] = {10000, 100000};
    double install[2] = {1e9, 1e9}, removal[2] = {1e9, 1e9};
    TNativeProgress quiet(nullptr);
    for (int s = 0; s < 2; ++s) {
        TUMOD archive;
        archive.Open(ArchiveOf(sizes[s], folder + "/bench" + Number(sizes[s]) + ".umod"));
        const std::string game = folder + "/Game" + Number(sizes[s]);
        for (int run = 0; run < 3; ++run) {
            MakeGame(sizes[s], game);
            install[s] = std::min(install[s], SecondsOf([&] { NativeInstall(archive, game, quiet); }));
            removal[s] = std::min(removal[s], SecondsOf([&] { NativeUninstall(game, "BenchMod", quiet); }));
        }
        std::printf("  %6d lines: installation %8.1f ms, removal %8.1f ms\n", sizes[s], install[s] * 1e3,
                    removal[s] * 1e3);
        fs::remove_all(game);
    }
    const double installGrowth = install[1] / (10 * install[0]), removalGrowth = removal[1] / (10 * removal[0]);
    std::printf("  100,000 lines / (10,000 lines x 10): installation %.2f, removal %.2f (goal: at most 2)\n\n",
                installGrowth, removalGrowth);
    ReportGoal(Printed("native installation and removal, 100,000 manifest lines against 10,000 x 10: %.2f and %.2f",
                       installGrowth, removalGrowth),
               "at most 2", installGrowth <= 2 && removalGrowth <= 2);
}
