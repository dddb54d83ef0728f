// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/FolderNames.h"

#include "platform/TextCodec.h"

#include <algorithm>

namespace {

// Orders names by their ASCII-folded bytes.
int CompareFolded(std::string_view a, std::string_view b) {
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        // Compared unsigned, so that bytes from 0x80 up sort after ASCII, as they do in the exact
        // order.
        const auto x = static_cast<unsigned char>(LowerAscii(a[i]));
        const auto y = static_cast<unsigned char>(LowerAscii(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

}  // namespace

void TFolderNames::Add(std::string_view name) {
    // An offset stays valid when the append moves the block, where a pointer would not; it is
    // taken before the append, while the size is still the new name's start.
    const TSpan span{static_cast<uint32_t>(FBytes.size()), static_cast<uint32_t>(name.size())};
    FBytes.append(name);
    FExact.push_back(span);
}

void TFolderNames::Seal() {
    std::sort(FExact.begin(), FExact.end(), [this](TSpan a, TSpan b) { return Name(a) < Name(b); });
    FFolded = FExact;
    // Being stable, the sort leaves names that differ only in case in the byte order of FExact:
    // "README" before "readme".
    std::stable_sort(FFolded.begin(), FFolded.end(),
                     [this](TSpan a, TSpan b) { return CompareFolded(Name(a), Name(b)) < 0; });
}

// The result points into FBytes, so a later Add may invalidate it.
std::string_view TFolderNames::Find(std::string_view name) const {
    const auto exact = std::lower_bound(FExact.begin(), FExact.end(), name,
                                        [this](TSpan span, std::string_view wanted) { return Name(span) < wanted; });
    if (exact != FExact.end() && Name(*exact) == name) return Name(*exact);
    const auto folded =
        std::lower_bound(FFolded.begin(), FFolded.end(), name, [this](TSpan span, std::string_view wanted) {
            return CompareFolded(Name(span), wanted) < 0;
        });
    // The search stops at the first name not below the wanted one, which may be a different name,
    // hence the check. With "README" and "Readme" held, "readme" finds "README".
    if (folded != FFolded.end() && CompareFolded(Name(*folded), name) == 0) return Name(*folded);
    return {};
}
