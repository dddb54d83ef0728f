// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <functional>
#include <string>
#include <vector>

// Measuring against a goal: the cost of work done here and of a peer
// program, medians of rounds, and the table of goals printed at the end.

struct TCost {
    double Wall = 0;  // seconds
    double Cpu = 0;   // seconds of user and system time
};

// The cost of work done in this process, all its threads counted.
TCost CostOf(const std::function<void()>& work);
// Runs a program to its end, its output discarded; the cost is its own.
TCost RunPeer(const std::vector<std::string>& command);

class TSamples {
public:
    void Add(const TCost& cost);
    double Wall() const;  // medians
    double Cpu() const;

private:
    std::vector<double> FWall, FCpu;
};

double Median(std::vector<double> values);

// One line of the table of goals: what was measured, and whether the goal
// is met.
void ReportGoal(const std::string& measured, const std::string& goal, bool met);
// printf's format into a string, for the measured text of a goal.
std::string Printed(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Prints the table; true when every goal is met.
bool PrintGoals();
