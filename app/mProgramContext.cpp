// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/mProgramContext.h"

#include "app/mLanguage.h"

TProgramContext::TProgramContext() {
    SetTextLanguage(FLanguage);
}

TProgramContext::~TProgramContext() {
    SetTextLanguage(std::string());
}

void TProgramContext::SetLanguage(const std::string& name) {
    FLanguage = name;
    SetTextLanguage(name);
}
