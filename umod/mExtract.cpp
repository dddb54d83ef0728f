// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "umod/mExtract.h"

#include "platform/AtomicFile.h"
#include "platform/Exception.h"
#include "platform/FileInfo.h"
#include "platform/FolderHandle.h"
#include "platform/Paths.h"
#include "platform/Streams.h"
#include "platform/TextCodec.h"
#include "umod/mChecksum.h"
#include "umod/mEntryNames.h"
#include "umod/mInstallLog.h"
#include "umod/mTargetFolders.h"
#include "umod/ut_umods.h"

#include <algorithm>
#include <unordered_map>

// Turns an extraction request into a list of entry indexes, checks that list and copies the
// entries into the destination folder. ExtractFiles drives the run: EntriesToExtract picks the
// indexes, names and shared data are checked before the first file is started, and then each entry
// is copied, committed and noted for the log. The index list ties these steps together, because a
// position in it is also the position by which a target is resolved. The overlap search serves
// extraction and ArchiveProblems, which needs no request and reports its findings as text lines.
const char* const LOG_FILE_NAME = "TarnwickLog.twlog";

namespace {

using TIndex = std::unordered_map<std::string, std::vector<int>>;

// Entry indexes by a key made from each name, in index order.
TIndex IndexBy(const std::vector<std::string>& names, std::string (*key)(const std::string&)) {
    TIndex index;
    // Keys are lowered here and again in Append, so lookups ignore ASCII case. Names differing
    // only in case share one list: "System\A.u" at 2 and "system\a.U" at 5 give {2, 5}.
    for (size_t i = 0; i < names.size(); ++i) index[LowerAscii(key(names[i]))].push_back(static_cast<int>(i));
    return index;
}

std::string Whole(const std::string& name) {
    return name;
}

void Append(std::vector<int>& to, const TIndex& index, const std::string& key) {
    // An unknown key adds nothing, and a key asked for twice adds its indexes twice, so the entry
    // list may hold duplicates.
    auto found = index.find(LowerAscii(key));
    if (found != index.end()) to.insert(to.end(), found->second.begin(), found->second.end());
}

// Ends the progress display however the run ends.
class TProgressScope {
public:
    explicit TProgressScope(TExtractHost& host) : FHost(host) { FHost.Begin(); }
    ~TProgressScope() { FHost.End(); }

private:
    TExtractHost& FHost;
};

// Extract All counts every entry, also those the manifest rule leaves out;
// the selected files count one per row, whatever the rows match.
int ProgressMaximum(const TExtractRequest& request, const std::vector<int>& entries) {
    switch (request.Mode) {
    // With ten entries and one manifest left out, the maximum is 10 while the last step is 9.
    case emAll: return static_cast<int>(request.EntryNames.size());
    case emFiles: return static_cast<int>(request.SelectedRows.size());
    case emFolders: break;
    }
    return static_cast<int>(entries.size());
}

// A name that could lead out of the destination, or cut a path or a log
// line short, ends the run before anything is written.
void RefuseUnsafeNames(const TExtractRequest& request, const std::vector<int>& entries) {
    // Only the chosen entries are checked; a refused name elsewhere in the archive does not stop
    // the run.
    for (int index : entries) {
        const std::string& name = request.EntryNames[static_cast<size_t>(index)];
        if (IsRefusedEntryName(name)) RaiseRefusedEntry(name);
    }
}

std::string_view CaptionOf(std::string_view entryName) {
    // Without a backslash rfind gives npos, and adding 1 wraps to 0, so the whole name comes back.
    // The result is a view into the argument.
    return entryName.substr(entryName.rfind('\\') + 1);
}

std::string OverlapMessage(const std::vector<std::string>& names, const std::vector<TEntryOverlap>& overlaps) {
    const auto shown = [&](int index) { return "\"" + ShownEntryName(names[static_cast<size_t>(index)]) + "\""; };
    // Reads the first overlap unconditionally, so callers must pass a list that is not empty.
    const std::string pair = shown(overlaps[0].Entry) + " with " + shown(overlaps[0].Other);
    const std::string which = overlaps.size() == 1
                                  ? "An entry of the archive shares its data with another (" + pair + ")."
                                  : std::to_string(overlaps.size()) +
                                        " entries of the archive share their data with others (" + pair + " first).";
    return which + " Extracting them could write far more than the archive holds, so nothing was extracted.";
}

}  // namespace

bool LiesInFile(const TUMODFileData& entry, int64_t fileSize) {
    // An entry may end exactly at the file's end: offset 90 with size 10 fits a file of 100 bytes.
    return entry.Offset >= 0 && entry.Offset + static_cast<int64_t>(entry.Size) <= fileSize;
}

std::vector<TEntryOverlap> OverlappingEntries(const TUMOD& archive, const std::vector<int>& entries) {
    const int64_t fileSize = archive.Trailer().FileSize;
    std::vector<int> inside;
    std::vector<bool> seen(static_cast<size_t>(archive.GetFileCount()));
    for (int index : entries) {
        const TUMODFileData& entry = archive.GetFileData(index);
        // Empty entries share no bytes, and entries outside the file are left out. An index listed
        // twice is taken once, or it would count as overlapping itself.
        if (entry.Size > 0 && LiesInFile(entry, fileSize) && !seen[static_cast<size_t>(index)]) inside.push_back(index);
        seen[static_cast<size_t>(index)] = true;
    }
    // The sort is stable, so of two entries with equal offsets the one listed first becomes the
    // other's partner.
    std::stable_sort(inside.begin(), inside.end(), [&](int a, int b) {
        return archive.GetFileData(a).Offset < archive.GetFileData(b).Offset;
    });
    std::vector<TEntryOverlap> overlaps;
    int furthest = -1;
    int64_t furthestEnd = 0;
    for (int index : inside) {
        const TUMODFileData& entry = archive.GetFileData(index);
        // Compares with the furthest end so far, not with the previous entry. For ranges 0-100,
        // 10-20 and 50-60 the third starts after the second ends, but still lies inside the first.
        // Ranges that only touch do not overlap, and each entry is reported once, with one
        // partner.
        if (furthest >= 0 && entry.Offset < furthestEnd) overlaps.push_back({index, furthest});
        const int64_t end = entry.Offset + static_cast<int64_t>(entry.Size);
        if (end > furthestEnd) {
            furthestEnd = end;
            furthest = index;
        }
    }
    return overlaps;
}

std::string OverlappingEntriesMessage(const TExtractRequest& request, const TUMOD& archive) {
    // Uses the same selection as ExtractFiles, so the text matches what the host would be asked
    // there; an empty string means no overlap.
    const std::vector<TEntryOverlap> overlaps = OverlappingEntries(archive, EntriesToExtract(request));
    return overlaps.empty() ? std::string() : OverlapMessage(request.EntryNames, overlaps);
}

std::vector<std::string> ArchiveProblems(const TUMOD& archive) {
    const int64_t fileSize = archive.Trailer().FileSize;
    std::vector<std::string> problems;
    const TArchiveChecksum checksum = ComputeArchiveChecksum(archive);
    if (!checksum.Matches())
        problems.push_back("checksum mismatch: stored " + ChecksumText(checksum.Stored) + ", computed " +
                           ChecksumText(checksum.Computed));
    std::vector<int> all;
    const auto describe = [&](int index) {
        return std::to_string(index) + '\t' + ShownText(archive.GetFileName(index)) + '\t';
    };
    for (int i = 0; i < archive.GetFileCount(); ++i) {
        all.push_back(i);
        const TUMODFileData& entry = archive.GetFileData(i);
        if (entry.Size > 0 && !LiesInFile(entry, fileSize)) problems.push_back(describe(i) + "data lie outside the file");
    }
    // Overlaps come in order of data offset, not of index. Entries reported above as outside the
    // file do not appear again here.
    for (const TEntryOverlap& overlap : OverlappingEntries(archive, all))
        problems.push_back(describe(overlap.Entry) + "data overlap entry " + std::to_string(overlap.Other) + " (" +
                           ShownText(archive.GetFileName(overlap.Other)) + ")");
    return problems;
}

bool ShouldExtract(const std::string& entryName, bool noManifest) {
    if (!noManifest) return true;
    const std::string lower = LowerAscii(entryName);
    // The whole path is compared, so a manifest.ini in another folder is still extracted.
    return lower != "system\\manifest.ini" && lower != "system\\manifest.int";
}

std::vector<int> EntriesToExtract(const TExtractRequest& request) {
    std::vector<int> entries;
    const std::vector<std::string>& names = request.EntryNames;
    switch (request.Mode) {
    case emAll:
        for (size_t i = 0; i < names.size(); ++i)
            if (ShouldExtract(names[i], request.NoManifest)) entries.push_back(static_cast<int>(i));
        break;
    case emFolders: {
        // Folders match exactly: selecting "System" does not take entries of "System\Sub". The
        // manifest rule applies only to emAll.
        const TIndex byFolder = IndexBy(names, EntryFolder);
        for (const std::string& folder : request.SelectedFolders) Append(entries, byFolder, folder);
        break;
    }
    case emFiles: {
        const TIndex byName = IndexBy(names, Whole);
        for (const TSelectedRow& row : request.SelectedRows) {
            const std::string name = TrimControls(row.Name), folder = TrimControls(row.Folder);
            // Kept as a count, not an iterator, because Append may reallocate the vector.
            const auto named = static_cast<std::ptrdiff_t>(entries.size());
            Append(entries, byName, folder.empty() ? name : folder + "\\" + name);
            // The row's own entry, also when its name does not come back from
            // the trimmed folder and caption.
            const auto rowEntries = entries.begin() + named;
            // The search covers only this row's matches, which Append added in ascending order as
            // upper_bound needs. If they are {4, 9} and the row's own entry is 7, the result is
            // {4, 7, 9}, and earlier rows stay untouched. A negative index adds nothing.
            if (row.EntryIndex >= 0 && std::find(rowEntries, entries.end(), row.EntryIndex) == entries.end())
                entries.insert(std::upper_bound(rowEntries, entries.end(), row.EntryIndex), row.EntryIndex);
        }
        break;
    }
    }
    return entries;
}

// The destination is opened once, and every file is named relative to its
// folder's handle; the archive is opened once and copied through one buffer.
TExtractResult ExtractFiles(const TExtractRequest& request, const TUMOD& archive, TExtractHost& host) {
    TFolderHandle destination =
        request.Destination.empty() ? TFolderHandle() : TFolderHandle::TryOpen(ResolveCase(request.Destination));
    if (!destination.IsOpen()) return erNoDestination;
    const std::vector<int> entries = EntriesToExtract(request);
    // Comes before the overlap question, so the host is not asked about a run that a refused name
    // would end anyway.
    RefuseUnsafeNames(request, entries);
    const std::vector<TEntryOverlap> overlaps = OverlappingEntries(archive, entries);
    if (!overlaps.empty() && !host.ExtractOverlapping(OverlapMessage(request.EntryNames, overlaps)))
        return erOverlapping;
    // Created after the early returns, so Begin is called only for a run that goes ahead, and End
    // follows also when an exception leaves the loop.
    const TProgressScope scope(host);

    std::vector<std::string_view> written;
    written.reserve(entries.size());
    // Same order as entries, since Resolve below is given a position in this list, not an entry
    // index. The views point into the request's names, which must stay unchanged meanwhile.
    for (int index : entries) written.push_back(request.EntryNames[static_cast<size_t>(index)]);
    TTargetFolders targets(std::move(destination), std::move(written));
    const std::string logPath =
        request.LogFile ? TPathResolver().Resolve(request.Destination + "\\" + LOG_FILE_NAME) : std::string();
    std::vector<std::string> log;

    host.SetMaximum(ProgressMaximum(request, entries));
    TFileReader archiveFile = archive.OpenArchiveFile();
    TCopyBuffer buffer;
    TAtomicFileWriter file;
    for (size_t position = 0; position < entries.size(); ++position) {
        const int index = entries[position];
        const std::string& name = request.EntryNames[static_cast<size_t>(index)];
        host.Step(static_cast<int>(position + 1), CaptionOf(name));
        const TTargetFolders::TTarget target = targets.Resolve(position);
        // A target not found to exist is passed as Unknown rather than as absent.
        file.Start(target.Folder, target.Name,
                   target.Exists ? TAtomicFileWriter::TTarget::Exists : TAtomicFileWriter::TTarget::Unknown);
        archive.ExtractToStream(index, file, archiveFile, buffer);
        // Reached only when the copy did not throw; otherwise the entry is neither committed,
        // reported to the host nor logged.
        file.Commit();
        host.Written(name);
        if (request.LogFile)
            log.push_back(InstallLogLine(request.ArchiveFileName, name, request.Destination));
    }

    // Lines are gathered in memory and appended once, after the last entry, so a run ended by an
    // exception in the loop appends none.
    if (request.LogFile) AppendInstallLog(logPath, log);
    return erDone;
}
