// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "cli/mCli.h"

#include <sstream>
#include <string>
#include <vector>

// One run of the command-line tool with its exit status and both outputs.
struct TRun {
    int status;
    std::string out;
    std::string err;
};

inline TRun Cli(const std::vector<std::string>& arguments) {
    std::ostringstream out, err;
    const int status = RunCli(arguments, out, err);
    return {status, out.str(), err.str()};
}
