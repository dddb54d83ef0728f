#pragma once

#include "platform/Streams.h"

#include <functional>
#include <string>
#include <vector>

// Changes to many files made all or nothing. New contents are written to
// temporaries beside their targets first, each named in a journal before it
// is made; then the journal gets the list of renames and removals, closed by
// an end mark and synced, and only then are they carried out. A process
// killed before the end mark leaves the targets as they were; one killed
// after it leaves a complete journal. RecoverTransaction finishes what a
// journal describes: it removes the temporaries of an unfinished one and
// carries out a complete one. The journal is locked while its run lives, so
// two runs on one journal cannot mix.
class TFileTransaction {
public:
    // `journal` is a native path whose folder exists.
    explicit TFileTransaction(std::string journal);
    ~TFileTransaction();
    TFileTransaction(const TFileTransaction&) = delete;
    TFileTransaction& operator=(const TFileTransaction&) = delete;

    // Writes the new content of a native target (whose folder exists) into a
    // temporary beside it. A target staged twice keeps the later content.
    void StageFile(const std::string& target, const std::function<void(TOutputStream&)>& write);
    void StageBytes(const std::string& target, const std::string& bytes);
    void StageRemoval(const std::string& target);
    // Creates a missing folder, named in the journal first, so that a run
    // that is undone takes it away again (when it is still empty).
    void MakeFolder(const std::string& folder);
    // Carries out the staged changes in the order staged; `done` hears of
    // each target once it is in place or gone.
    void Commit(const std::function<void(const std::string& target)>& done);

private:
    struct TChange {
        std::string Temporary;  // empty: a removal
        std::string Target;
    };
    void Record(const std::string& bytes);

    std::string FJournal;
    int FHandle = -1;
    std::vector<TChange> FChanges;
    std::vector<std::string> FFolders;  // made by this run, in order
    bool FCommitted = false;
    bool FFinished = false;
    int FCount = 0;
};

// Finishes or undoes what a killed run left; nothing when there is no
// journal. A journal that another living run holds is refused.
void RecoverTransaction(const std::string& journal);
