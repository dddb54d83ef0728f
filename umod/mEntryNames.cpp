// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "umod/mEntryNames.h"

#include "umod/ut_umods.h"

#include <algorithm>

namespace {

bool IsBlankOrControl(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

}  // namespace

std::string TrimControls(const std::string& text) {
    size_t first = 0, last = text.size();
    while (first < last && IsBlankOrControl(text[first])) ++first;
    while (last > first && IsBlankOrControl(text[last - 1])) --last;
    return text.substr(first, last - first);
}

// One character goes when the name, trimmed, is empty or starts with a
// backslash: when its first character that is no blank or control is one,
// or there is none.
std::string_view EntryNameOf(std::string_view storedName) {
    const auto first = std::find_if_not(storedName.begin(), storedName.end(), IsBlankOrControl);
    if (!storedName.empty() && (first == storedName.end() || *first == '\\')) storedName.remove_prefix(1);
    return storedName;
}

std::vector<std::string_view> EntryNames(const TUMOD& archive) {
    std::vector<std::string_view> names;
    names.reserve(static_cast<size_t>(archive.GetFileCount()));
    for (int i = 0; i < archive.GetFileCount(); ++i) names.push_back(EntryNameOf(archive.GetFileName(i)));
    return names;
}

std::string EntryFolder(const std::string& entryName) {
    const size_t slash = entryName.rfind('\\');
    return slash == std::string::npos ? std::string() : entryName.substr(0, slash);
}

std::string EntryCaption(const std::string& entryName) {
    const size_t slash = entryName.rfind('\\');
    return slash == std::string::npos ? entryName : entryName.substr(slash + 1);
}
