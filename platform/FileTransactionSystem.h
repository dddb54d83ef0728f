#pragma once

#include <cstddef>
#include <string>

// The file calls behind TFileTransaction, one side per system. Handles are
// the system's own (a descriptor, or a Windows HANDLE in its 32 significant
// bits); failures leave their errno in errno.

// Creates the journal, which must not exist yet, and locks it for this run:
// -1 with EBUSY when another run has it, -1 with another errno on failure.
int CreateLockedJournal(const std::string& journal);
// Opens an existing journal and locks it: -1 with ENOENT when there is none,
// with EBUSY when another living run holds it.
int OpenLockedJournal(const std::string& journal);
// Creates a new file for writing, which must not exist yet.
int CreateNewFile(const std::string& path);
bool WriteToFile(int handle, const void* bytes, size_t count);
std::string ReadWholeFile(int handle);
bool SyncFile(int handle);
void CloseFile(int handle);
// Gives the file written through `handle` the permissions or attributes of
// an existing `target`, as overwriting it would keep them.
void KeepAttributesOf(const std::string& target, int handle);
// Makes the names in the folder of `path` durable, where the system needs that.
void SyncFolderOf(const std::string& path);
bool RenameReplacing(const std::string& from, const std::string& to);
bool DeleteOneFile(const std::string& path);
bool PathIsFolder(const std::string& path);
void RemoveEmptyFolder(const std::string& path);
unsigned long CurrentProcessId();
