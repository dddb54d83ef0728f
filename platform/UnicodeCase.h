// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The upper case of one UTF-16 code unit outside the surrogates, by the
// system's Unicode tables; the unit itself when it has none in one unit.
char16_t UpperCaseUnit(char16_t unit);
