// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <string>

// The file calls behind TFileTransaction, one side per system. Handles are
// the system's own (a descriptor, or a Windows HANDLE in its 32 significant
// bits); failures leave their errno in errno.

enum class TJournalState {
    Created,   // there was none: a new one, locked before it took the name
    Existing,  // a regular file that no living run holds, now locked
    Busy,      // another living run holds it
    NotAFile,  // a link, a folder, a pipe or a device has the name
    Failed,    // errno tells why
};
// Opens and locks a run's journal without following a link or waiting; the
// lock lasts while the handle is open, and ends with the process however it
// ends. -1 unless Created or Existing.
int OpenRunJournal(const std::string& journal, TJournalState& state);
// Creates a new file for writing, which must not exist yet.
int CreateNewFile(const std::string& path);
bool WriteToFile(int handle, const void* bytes, size_t count);
// At most `limit` bytes from the file's start.
std::string ReadFromStart(int handle, size_t limit);
// Cuts the file to nothing, and syncs it.
bool EmptyFile(int handle);
bool SyncFile(int handle);
void CloseFile(int handle);
// Gives the file written through `handle` the permissions or attributes of
// an existing `target`, as overwriting it would keep them.
void KeepAttributesOf(const std::string& target, int handle);
// Makes the names in the folder of `path` durable, where the system needs that.
void SyncFolderOf(const std::string& path);
bool RenameReplacing(const std::string& from, const std::string& to);
// Removes a file, or the link, pipe or other name-only thing at the path.
bool DeleteOneFile(const std::string& path);
bool PathIsFolder(const std::string& path);
void RemoveEmptyFolder(const std::string& path);
// An existing path with every link followed, slashes between its
// components; empty when it cannot be told.
std::string RealNativePath(const std::string& path);
unsigned long CurrentProcessId();
