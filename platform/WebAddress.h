// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>

// The address to hand to the desktop for a web address taken from an
// archive or a label: http, https, ftp and mailto addresses as they are, an
// address beginning with "www." with "http://" before it. Anything else (a
// local file, a program, another scheme) gives an empty text: it is not opened.
std::string WebAddressToOpen(const std::string& text);
