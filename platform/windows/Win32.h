// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <windows.h>

#include <string>

// What every Windows source of the platform layer needs: the program's
// strings are UTF-8, Windows' wide calls take UTF-16; Windows' error codes
// become the errno values that RaiseFileError words, so a message reads the
// same on every system.

std::wstring Wide(const std::string& utf8);
std::string Narrow(const std::wstring& utf16);
// errno for a Windows error code (GetLastError()).
int ErrnoOf(DWORD windowsError);
// errno for the calling thread's last Windows error.
int LastErrno();
