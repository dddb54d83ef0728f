// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/Exception.h"

#include <cstdint>
#include <string>

// An error of the operating system, with its error code.
class ELastOSError : public Exception {
public:
    ELastOSError(const std::string& message, int errorCode) : Exception(message), ErrorCode(errorCode) {}
    int ErrorCode;
};

// The four version numbers of a Windows program file (PE), read from the
// fixed part of its version resource.
class TFileVersion {
public:
    uint16_t Major = 0;
    uint16_t Minor = 0;
    uint16_t Release = 0;
    uint16_t Build = 0;

    void LoadFromFile(const std::string& fileName);
    // The module is named by any address inside it, as a module handle would.
    void LoadFromModule(const void* addressInModule);
};
