// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/AtomicFile.h"
#include "platform/AtomicFileNames.h"

#include "platform/Exception.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>

namespace {

// Names the temporaries, recognises those names later, and starts and ends an atomic write. Both
// ways of starting a writer end in Start, which drops any unfinished file, records folder, name
// and options, and then opens the temporary. WriteFileAtomically runs the whole sequence of
// construct, Write and Commit.
constexpr std::string_view kTemporaryPrefix = ".tarnwick-";
constexpr std::string_view kTemporarySuffix = ".tmp";

// The empty check matters because all_of is true for an empty range.
bool IsNumber(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// Made in place: a run that replaces many files makes a name for each.
void MakeTemporaryName(char* buffer, unsigned long processId) {
    // Atomic, so that threads making names at once get different numbers; the process id keeps
    // processes apart.
    static std::atomic<unsigned> counter{0};
    // Leaves room for the suffix and the NUL. Even a 20-digit process id and a 10-digit counter
    // take 41 characters with prefix and dash, within the 43 before this end.
    char* end = buffer + kTemporaryNameSize - kTemporarySuffix.size() - 1;
    char* at = std::copy(kTemporaryPrefix.begin(), kTemporaryPrefix.end(), buffer);
    at = std::to_chars(at, end, processId).ptr;
    *at++ = '-';
    at = std::to_chars(at, end, counter++).ptr;
    at = std::copy(kTemporarySuffix.begin(), kTemporarySuffix.end(), at);
    *at = '\0';
}

bool IsTemporaryName(std::string_view name) {
    // A longer name leaves at least one character between prefix and suffix once both are cut off.
    if (name.size() <= kTemporaryPrefix.size() + kTemporarySuffix.size() || !name.starts_with(kTemporaryPrefix) ||
        !name.ends_with(kTemporarySuffix))
        return false;
    name.remove_prefix(kTemporaryPrefix.size());
    name.remove_suffix(kTemporarySuffix.size());
    const size_t dash = name.find('-');
    // ".tarnwick-12-3.tmp" leaves "12" and "3"; a second dash would land in the last part and fail
    // IsNumber.
    return dash != std::string_view::npos && IsNumber(name.substr(0, dash)) && IsNumber(name.substr(dash + 1));
}

TAtomicFileWriter::TAtomicFileWriter(std::string target, TDurability durability) : FOwnTarget(std::move(target)) {
    // The folder part keeps its separator: "a/b.txt" splits into "a/" and "b.txt".
    size_t folderEnd = FOwnTarget.size();
    while (folderEnd > 0 && !IsNativeSeparator(FOwnTarget[folderEnd - 1])) --folderEnd;
    FOwnName = FOwnTarget.substr(folderEnd);
    FOwnFolder = TFolderHandle::TryOpen(FOwnTarget.substr(0, folderEnd));
    if (!FOwnFolder.IsOpen()) RaiseFileError("Cannot create file", FOwnTarget, errno);
    Start(FOwnFolder, FOwnName, TTarget::Unknown, durability);
}

TAtomicFileWriter::~TAtomicFileWriter() {
    Discard();
}

std::string TAtomicFileWriter::TargetPath() const {
    return FOwnTarget.empty() ? FFolder->PathOf(*FName) : FOwnTarget;
}

void TAtomicFileWriter::Start(const TFolderHandle& folder, const std::string& name, TTarget target,
                              TDurability durability) {
    // Comes before the fields change, while they still describe the file being dropped.
    Discard();
    FFolder = &folder;
    FName = &name;
    FTarget = target;
    FDurability = durability;
    // A target ending in a separator has an empty name. The check follows the assignments because
    // TargetPath may read FFolder and FName.
    if (name.empty()) RaiseFileError("Cannot create file", TargetPath(), EISDIR);
    Open();
}

void WriteFileAtomically(const std::string& target, const std::string& bytes,
                         TAtomicFileWriter::TDurability durability) {
    // An exception before Commit unwinds through the destructor, which discards the temporary.
    TAtomicFileWriter writer(target, durability);
    writer.Write(bytes.data(), bytes.size());
    writer.Commit();
}
