// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The names in one folder as a listing found them, looked up exactly or in
// any ASCII letter case, the way Windows finds a name. The names lie in one
// block of memory, so a folder of any size costs a few allocations, not one
// a name.
class TFolderNames {
public:
    void Add(std::string_view name);
    // Sorts what was added; Find needs it.
    void Seal();
    size_t Count() const { return FExact.size(); }
    std::string_view At(size_t index) const { return Name(FExact[index]); }

    // The name as the folder holds it: the name itself when the folder holds
    // it so, else the first in byte order of those equal to it but for ASCII
    // case, so that two spellings on disk always lead to the same one. Empty
    // when the folder holds no such name.
    std::string_view Find(std::string_view name) const;

private:
    struct TSpan {
        uint32_t Offset;
        uint32_t Length;
    };
    std::string_view Name(TSpan span) const { return {FBytes.data() + span.Offset, span.Length}; }

    std::string FBytes;
    std::vector<TSpan> FExact;   // by bytes
    std::vector<TSpan> FFolded;  // by ASCII-folded bytes, then by bytes
};
