// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TUMOD;
struct TUMODFileData;

// The three extraction commands; the number is the command's tag.
enum TExtractMode { emAll = 0, emFolders = 1, emFiles = 2 };

extern const char* const LOG_FILE_NAME;

// A selected row of the file list: its caption and folder column, and the
// entry it was listed for (-1 when not known).
struct TSelectedRow {
    std::string Name;
    std::string Folder;
    int EntryIndex = -1;
};

// Everything one extraction run reads from the window and the settings.
struct TExtractRequest {
    TExtractMode Mode = emAll;
    std::string Destination;                 // as the user gave it
    std::vector<std::string> EntryNames;
    std::string ArchiveFileName;             // the archive's file name, for the log
    std::vector<std::string> SelectedFolders;  // folder paths of the selected nodes, in tree order
    std::vector<TSelectedRow> SelectedRows;    // in list order
    bool NoManifest = false;
    bool LogFile = false;
};

// The front end that starts a run: it shows the progress (Begin once the
// destination is known to exist and nothing is refused, then the maximum, a
// step per entry before it is written, Written after it, and End in every
// case, also when an entry fails) and answers the run's one question, asked
// before anything is written: whether entries whose data overlap are written
// anyway; `why` names the first overlap.
class TExtractHost {
public:
    virtual ~TExtractHost() = default;
    virtual bool ExtractOverlapping(const std::string& why) = 0;
    virtual void Begin() = 0;
    virtual void SetMaximum(int maximum) = 0;
    virtual void Step(int position, std::string_view fileName) = 0;
    virtual void Written(const std::string& entryName) { (void)entryName; }
    virtual void End() = 0;
};

// erOverlapping: the host did not let entries whose data overlap be written.
enum TExtractResult { erDone, erNoDestination, erOverlapping };

// Writes the entries the mode selects under the destination, keeping the
// archive's folders, and appends them to the deinstallation log when asked.
// An entry that fails ends the run; the log is then not written. Entries
// whose data overlap could write far more than the archive holds, so a run
// that would write such entries writes nothing unless the host allows it,
// and a run with a name that could lead out of the destination is refused
// before anything is written. Stale temporaries of killed runs are removed
// from the folders written to.
TExtractResult ExtractFiles(const TExtractRequest& request, const TUMOD& archive, TExtractHost& host);

// Whether an entry's data lie wholly inside the archive's file of the given
// size; an entry whose data do not fails when extracted.
bool LiesInFile(const TUMODFileData& entry, int64_t fileSize);

// An entry whose data begin inside the data of another that lies before it
// in the file.
struct TEntryOverlap {
    int Entry;
    int Other;
};
// The overlaps among the given entries, in file order. Empty entries, and
// entries whose data lie outside the file (they fail when extracted), do not
// count.
std::vector<TEntryOverlap> OverlappingEntries(const TUMOD& archive, const std::vector<int>& entries);
// Why a run was refused with erOverlapping, naming the first overlap.
std::string OverlappingEntriesMessage(const TExtractRequest& request, const TUMOD& archive);
// What is wrong with the whole archive, one line each as `check` prints
// them: a stored checksum that its bytes do not give, then entries whose
// data lie outside the file, then entries whose data overlap another's.
std::vector<std::string> ArchiveProblems(const TUMOD& archive);

// False only for the two manifest files of the System folder, when they are
// to be left out.
bool ShouldExtract(const std::string& entryName, bool noManifest);

// The indexes of the entries a request selects, in the order they are written.
std::vector<int> EntriesToExtract(const TExtractRequest& request);
