#pragma once

#include "platform/Streams.h"

#include <cstdint>
#include <string>

// Writes a file so that no reader ever sees it half written under its name:
// the bytes go into a temporary file in the target's folder, which takes the
// target's name only on Commit. Dropped without Commit, or when the process
// is killed, the target stays as it was (absent, or with its old content).
//
// The temporary is anonymous (O_TMPFILE) where the file system has that, so a
// killed process leaves nothing behind. Elsewhere, and for the moment between
// naming and renaming when a file is replaced, it is named
// ".tarnwick-<process>-<n>.tmp" and locked while its writer lives, so that
// RemoveStaleTemporaries can tell the leftovers of a killed process. On
// Windows every temporary is named, and open without sharing its deletion
// while its writer lives.
//
// An existing file is replaced as overwriting it would: it keeps its
// permissions, and one that could not be written (no permission, or marked
// read-only by having no write permission for anyone, or by the read-only
// attribute on Windows) is refused by Commit with an error naming it, the
// file left as it was.
class TAtomicFileWriter : public TOutputStream {
public:
    enum class TDurability { Normal, Synced };

    // `target` is a native path whose folder exists.
    explicit TAtomicFileWriter(std::string target, TDurability durability = TDurability::Normal);
    ~TAtomicFileWriter() override;
    TAtomicFileWriter(const TAtomicFileWriter&) = delete;
    TAtomicFileWriter& operator=(const TAtomicFileWriter&) = delete;

    void Write(const void* buffer, size_t count) override;
    // Writes over bytes written before, `offset` bytes from the start, such
    // as a header whose sizes are known only at the end; the next Write goes
    // on where the last one ended.
    void Overwrite(uint64_t offset, const void* buffer, size_t count);
    void Commit();

private:
    void CheckExistingTarget();
    void OpenAnonymous();
    void OpenNamed();
    bool PublishNew();
    void PublishByRenaming();
    void NameAnonymous();
    void Discard();

    std::string FTarget;
    std::string FFolder;
    std::string FTemporary;  // the temporary's name, while it has one
    TDurability FDurability;
    int FHandle = -1;
    bool FAnonymous = false;
};

// Replaces a file's whole content atomically.
void WriteFileAtomically(const std::string& target, const std::string& bytes,
                         TAtomicFileWriter::TDurability durability = TAtomicFileWriter::TDurability::Synced);

// Removes from a folder the named temporaries of this user whose writer is
// gone (a process killed while writing). Temporaries of running writers,
// other users' files and anything else are left alone.
void RemoveStaleTemporaries(const std::string& nativeFolder);

// Anonymous temporaries are used where the file system has them. Switched
// off, every temporary gets a name, as on file systems without them.
void AllowAnonymousTemporaries(bool allowed);
