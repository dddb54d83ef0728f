// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>

// The n-th field (from 1) of a value cut at a separator; empty when the value
// has fewer fields.
std::string GetField(const std::string& value, const std::string& separator, int n);

// Conversions. The strict ones raise an error naming the rejected value.
int StrToInt(const std::string& text);
int StrToIntDef(const std::string& text, int defaultValue);
// "True" or "False" in any letter case, or a number: nonzero is true.
bool StrToBool(const std::string& text);
bool IsTrueIfTrue(const std::string& text);
bool IsTrueUnlessFalse(const std::string& text);
