// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "bench/BenchGoals.h"

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

// Measures the cost of work and gathers the goals the benchmarks are held to. CostOf takes the
// difference of two usage readings of this process, while RunPeer gets the usage of a spawned
// program when it waits for it. ReportGoal appends to one list shared by the whole process, and
// PrintGoals reads that list, so a goal has to be reported before the table is printed.
extern char** environ;

namespace {

// Joins whole seconds and microseconds: 2 s and 500,000 µs give 2.5.
double Seconds(const timeval& time) {
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}

double CpuOf(const rusage& usage) {
    return Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
}

struct TGoal {
    std::string Measured, Goal;
    bool Met;
};

// The list is created on the first call and lives until the program ends.
std::vector<TGoal>& Goals() {
    static std::vector<TGoal> goals;
    return goals;
}

}  // namespace

TCost CostOf(const std::function<void()>& work) {
    rusage before{}, after{};
    ::getrusage(RUSAGE_SELF, &before);
    const auto start = std::chrono::steady_clock::now();
    work();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ::getrusage(RUSAGE_SELF, &after);
    // Processor time adds up over threads and can exceed the wall time: four threads busy for one
    // second give about 4 s against 1 s.
    return {wall, CpuOf(after) - CpuOf(before)};
}

TCost RunPeer(const std::vector<std::string>& command) {
    std::vector<char*> arguments;
    // The spawn call wants non-const pointers. They point into the strings of `command`, which
    // outlive the call.
    for (const std::string& argument : command) arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    ::posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    TCost cost;
    // A program that cannot be started leaves the cost at zero.
    if (::posix_spawnp(&child, arguments[0], &actions, nullptr, arguments.data(), environ) == 0) {
        int status = 0;
        // wait4 fills this for the one child waited for, so peers run earlier do not add to it.
        rusage usage{};
        ::wait4(child, &status, 0, &usage);
        cost = {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), CpuOf(usage)};
        // A comparison with a peer that failed means nothing.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ReportGoal(command[0] + " ran", "without failing", false);
    }
    ::posix_spawn_file_actions_destroy(&actions);
    return cost;
}

void TSamples::Add(const TCost& cost) {
    FWall.push_back(cost.Wall);
    FCpu.push_back(cost.Cpu);
}

// Each median is taken on its own, so wall and processor time may come from different rounds.
double TSamples::Wall() const {
    return Median(FWall);
}

double TSamples::Cpu() const {
    return Median(FCpu);
}

// Takes a copy, so sorting leaves the caller's order alone. An even count averages the middle two:
// 1, 2, 3, 10 give 2.5. No values give 0.
double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void ReportGoal(const std::string& measured, const std::string& goal, bool met) {
    Goals().push_back({measured, goal, met});
}

std::string Printed(const char* format, ...) {
    // Longer text is cut to 255 characters and the closing zero.
    char text[256];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    return text;
}

bool PrintGoals() {
    std::printf("Goals\n");
    bool allMet = true;
    for (const TGoal& goal : Goals()) {
        std::printf("  %-6s %s (goal: %s)\n", goal.Met ? "met" : "MISSED", goal.Measured.c_str(), goal.Goal.c_str());
        // The loop goes on after a miss so that every line is printed. An empty table counts as
        // met.
        allMet = allMet && goal.Met;
    }
    return allMet;
}
