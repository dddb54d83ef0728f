// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/FolderHandle.h"
#include "platform/Streams.h"

#include <cstdint>
#include <string>

// Writes a file so that no reader ever sees it half written under its name:
// the bytes go into a temporary file in the target's folder, which takes the
// target's name only on Commit. Dropped without Commit, or when the process
// is killed, the target stays as it was (absent, or with its old content).
//
// The temporary is anonymous (O_TMPFILE) where the file system has that, so a
// killed process leaves nothing behind, and a new file takes its name by one
// link. A file that replaces another gets its name by a rename, and is named
// ".tarnwick-<process>-<n>.tmp" until then, locked while its writer lives,
// so that RemoveStaleTemporaries can tell the leftovers of a killed process.
// On Windows every temporary is named, and open without sharing its deletion
// while its writer lives.
//
// An existing file is replaced as overwriting it would: the new file gets its
// permissions, without the set-user-ID, set-group-ID and sticky bits, and,
// when the process may give files away (the administrator), its owner and
// group. One that could not be written (no permission, or marked read-only by
// having no write permission for anyone, or by the read-only attribute on
// Windows) is refused by Commit with an error naming it, the file left as it
// was. A link or anything else that is not a regular file is replaced, never
// followed.
class TAtomicFileWriter : public TOutputStream {
public:
    enum class TDurability { Normal, Synced };
    // What the caller knows of the target: a target known to exist is
    // replaced without first trying the link that would fail.
    enum class TTarget { Unknown, Exists };

    // An idle writer, for a run of files through Start.
    TAtomicFileWriter() = default;
    // Starts the file at `target`, a native path whose folder exists.
    explicit TAtomicFileWriter(std::string target, TDurability durability = TDurability::Normal);
    ~TAtomicFileWriter() override;
    TAtomicFileWriter(const TAtomicFileWriter&) = delete;
    TAtomicFileWriter& operator=(const TAtomicFileWriter&) = delete;

    // Starts the file `name` in an open folder; a file started before and
    // not committed is dropped. Folder and name must stay as they are until
    // Commit.
    void Start(const TFolderHandle& folder, const std::string& name, TTarget target = TTarget::Unknown,
               TDurability durability = TDurability::Normal);
    void Write(const void* buffer, size_t count) override;
    // Writes over bytes written before, `offset` bytes from the start, such
    // as a header whose sizes are known only at the end; the next Write goes
    // on where the last one ended.
    void Overwrite(uint64_t offset, const void* buffer, size_t count);
    void Commit();

private:
    std::string TargetPath() const;
    void Open();
    void OpenAnonymous();
    void OpenNamed();
    bool PublishNew();
    void CheckExistingTarget();
    void PublishByRenaming();
    void NameAnonymous();
    void Discard();

    const TFolderHandle* FFolder = nullptr;
    const std::string* FName = nullptr;
    // A writer started by path opens the folder itself.
    TFolderHandle FOwnFolder;
    std::string FOwnName;
    std::string FOwnTarget;
    TTarget FTarget = TTarget::Unknown;
    TDurability FDurability = TDurability::Normal;
    int FHandle = -1;
    bool FAnonymous = false;
    char FTemporary[48] = {};  // the temporary's name, while it has one
};

// Replaces a file's whole content atomically.
void WriteFileAtomically(const std::string& target, const std::string& bytes,
                         TAtomicFileWriter::TDurability durability = TAtomicFileWriter::TDurability::Synced);

// Removes from a folder the named temporaries of this user whose writer is
// gone (a process killed while writing). Temporaries of running writers,
// other users' files and anything else are left alone. The second form
// takes the folder's names as listed already.
void RemoveStaleTemporaries(const std::string& nativeFolder);
void RemoveStaleTemporaries(const TFolderHandle& folder, const TFolderNames& names);

// Anonymous temporaries are used where the file system has them. Switched
// off, every temporary gets a name, as on file systems without them.
void AllowAnonymousTemporaries(bool allowed);
