// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/mCli.h"
#include "platform/ProgramArguments.h"

#include <iostream>

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    UseBinaryStandardOutput();
    int status = RunCli(ProgramArguments(argc, argv), std::cout, std::cerr);
    // Output goes out in blocks, so a full disk may show only at this last
    // flush; output that was lost must not end as a success.
    if (!std::cout.flush() && status == 0) {
        std::cerr << "tarnwick-cli: Cannot write to standard output\n";
        status = 1;
    }
    return status;
}
