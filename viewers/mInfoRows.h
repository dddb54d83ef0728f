// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One row of the information window: the SomeStuff key of its caption and
// its value.
struct TInfoRow {
    int CaptionKey = 0;
    std::string Value;

    bool operator==(const TInfoRow&) const = default;
};

// A size in whole KByte, fractions dropped: 1023 bytes are "0 KByte".
std::string KByteText(int64_t bytes);

// The eight rows, always in this order: product, product web address,
// developer, developer web address, version (from the six manifest values),
// the archive's file name, its size and its number of entries.
std::vector<TInfoRow> InfoRows(const std::vector<std::string>& manifest, const std::string& fileName,
                               int64_t fileSize, int entryCount);

// The size of a file; a file that cannot be reached raises the platform's
// error.
int64_t FileSizeOf(const std::string& nativePath);
