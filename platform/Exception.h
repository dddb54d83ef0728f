// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <stdexcept>
#include <string>

// The one error type of the program: it carries the message text that the
// user sees.
class Exception : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Raises the platform's error for a failed file operation, e.g.
// Cannot open file "/x/y". No such file or directory
[[noreturn]] void RaiseFileError(const std::string& action, const std::string& path, int error);
