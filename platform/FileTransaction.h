// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/Exception.h"
#include "platform/Streams.h"

#include <functional>
#include <string>
#include <vector>

// Raised when another living run holds the journal.
class TJournalBusy : public Exception {
public:
    using Exception::Exception;
};

// Changes to many files made all or nothing, by one run at a time. The
// journal is the lock of the runs on its folder: a run takes it before it
// reads anything and keeps it to its end, and it is created already locked,
// so that two runs can never both hold it. New contents are written to
// temporaries beside their targets first, each named in the journal before
// it is made; then the journal gets the list of renames and removals, closed
// by an end mark and synced, and only then are they carried out. A process
// killed before the end mark leaves the targets as they were; one killed
// after it leaves a complete journal. The next run finishes what a journal
// describes before its own work: it removes the temporaries of an
// unfinished one and carries out a complete one.
//
// A journal is outside input: another user may have put anything at its
// name. It is opened without following a link or waiting, read up to a
// bounded size, and followed only when every path it names lies inside the
// run's confines (native folders, links resolved) and every temporary is
// one of this program's names; anything else is ignored and reported.
class TFileTransaction {
public:
    enum class TIgnored { NotAFile, TooLarge, LeadsOutside };

    // `journal` is a native path whose folder exists. Raises TJournalBusy
    // when another living run holds it.
    TFileTransaction(std::string journal, std::vector<std::string> confines,
                     const std::function<void(TIgnored)>& ignored);
    ~TFileTransaction();
    TFileTransaction(const TFileTransaction&) = delete;
    TFileTransaction& operator=(const TFileTransaction&) = delete;

    // True when the native path, with every link followed (its nearest
    // existing folder when it does not exist), lies outside the confines.
    bool LeadsOutside(const std::string& path) const;

    // Writes the new content of a native target (whose folder exists) into a
    // temporary beside it. A target staged twice keeps the later content.
    void StageFile(const std::string& target, const std::function<void(TOutputStream&)>& write);
    void StageBytes(const std::string& target, const std::string& bytes);
    void StageRemoval(const std::string& target);
    // A folder removed after the files when it is empty by then.
    void StageFolderRemoval(const std::string& folder);
    // Creates a missing folder, named in the journal first, so that a run
    // that is undone takes it away again (when it is still empty).
    void MakeFolder(const std::string& folder);
    // Carries out the staged changes in the order staged, `done` hearing of
    // each target once it is in place or gone, and ends the run as Finish.
    void Commit(const std::function<void(const std::string& target)>& done);
    // Ends a run that changes nothing more: the journal is emptied and
    // removed. One that cannot be removed fails the run, and being empty it
    // is never carried out again.
    void Finish();

private:
    struct TChange {
        enum TKind { Rename, Remove, RemoveFolder };
        TKind Kind;
        std::string Temporary;
        std::string Target;
    };
    void Record(const std::string& bytes);
    void Recover(const std::function<void(TIgnored)>& ignored);
    bool Followable(const std::string& journal) const;

    std::string FJournal;
    std::vector<std::string> FConfines;  // real paths
    int FHandle = -1;
    std::vector<TChange> FChanges;
    std::vector<std::string> FFolders;  // made by this run, in order
    bool FCommitted = false;
    bool FFinished = false;
    size_t FJournalSize = 0;
    int FCount = 0;
};
