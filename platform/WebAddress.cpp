// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/WebAddress.h"

#include "platform/TextCodec.h"

std::string WebAddressToOpen(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    const std::string address = text.substr(first, text.find_last_not_of(" \t") - first + 1);
    const std::string lower = LowerAscii(address);
    for (const char* scheme : {"http://", "https://", "ftp://", "mailto:"})
        if (lower.rfind(scheme, 0) == 0 && lower.size() > std::string(scheme).size()) return address;
    if (lower.rfind("www.", 0) == 0 && lower.size() > 4) return "http://" + address;
    return {};
}
