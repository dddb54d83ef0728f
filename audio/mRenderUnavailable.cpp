// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The Windows build has no sound library yet: the commands that play sound
// say so instead of starting.
#include "audio/mRender.h"
#include "audio/mStreamTags.h"
#include "platform/Exception.h"

namespace {

[[noreturn]] void RaiseNoSound() {
    throw Exception("This build of tarnwick-cli cannot play sound.");
}

}  // namespace

double RenderToWav(const std::string&, const std::string&, std::optional<double>, const std::string&) {
    RaiseNoSound();
}

TStreamReport ReadStreamReport(const std::string&, double) {
    RaiseNoSound();
}
