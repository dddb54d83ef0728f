// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>

// A fresh folder for one test, removed with everything in it afterwards.
class TTestFolder {
public:
    TTestFolder();
    ~TTestFolder();
    TTestFolder(const TTestFolder&) = delete;
    TTestFolder& operator=(const TTestFolder&) = delete;

    const std::string& Path() const { return FPath; }
    std::string operator/(const std::string& name) const { return FPath + "/" + name; }

private:
    std::string FPath;
};

bool PathExists(const std::string& path);
// Every file and folder below `folder`, as relative paths, sorted.
std::string TreeListing(const std::string& folder);

// The environment variable that names the user's temporary folder.
extern const char* const kTempVariable;
// The environment variable that names the user's folder for settings.
extern const char* const kConfigVariable;

// Sets an environment variable (or unsets it, for nullptr) for one test.
class TScopedEnvironment {
public:
    TScopedEnvironment(const char* name, const char* value);
    ~TScopedEnvironment();
    TScopedEnvironment(const TScopedEnvironment&) = delete;
    TScopedEnvironment& operator=(const TScopedEnvironment&) = delete;

private:
    std::string FName;
    std::string FOldValue;
    bool FHadValue;
};
