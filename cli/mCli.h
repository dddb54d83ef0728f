// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <ostream>
#include <string>
#include <vector>

// Runs tarnwick-cli with its arguments (without the program name). Returns
// the exit status: 0 done, 1 failed, 2 the arguments were wrong.
int RunCli(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
