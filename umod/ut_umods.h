// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/Streams.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

constexpr uint32_t UMOD_MAGIC = 0x9FE3C5A3;
constexpr uint32_t UMOD_VERSION = 1;

// The 20 bytes at the end of every archive that locate its directory.
struct TUMODTrailer {
    uint32_t Magic = 0;
    int32_t DirOffset = 0;
    int32_t FileSize = 0;
    uint32_t Version = 0;
    uint32_t Extra = 0;  // the CRC-32 of every byte before the trailer (mChecksum)
};

// One directory record. Names are 8-bit byte strings exactly as stored, seen
// where they lie in the directory bytes that the archive object holds.
struct TUMODFileData {
    std::string_view FileName;
    int32_t Offset = 0;
    uint32_t Size = 0;
    uint32_t Flags = 0;
};

// The six manifest values, always in this order.
enum TManifestField { mfLocalProduct, mfProductURL, mfDeveloper, mfDeveloperURL, mfLogo, mfVersion };

// The file name part of an entry name: what follows its last backslash or colon.
std::string EntryFileName(std::string_view entryName);

// The buffer an extraction copies through: one for a run over many entries,
// made once and never cleared, as every copy fills what it writes. It starts
// on a page, as the system copies whole pages fastest.
class TCopyBuffer {
public:
    static constexpr size_t kSize = 0xF000;
    char* Data() { return FBytes.get(); }

private:
    struct TPageFree {
        void operator()(char* bytes) const { ::operator delete[](bytes, std::align_val_t(kPage)); }
    };
    static constexpr size_t kPage = 4096;
    std::unique_ptr<char[], TPageFree> FBytes{static_cast<char*>(::operator new[](kSize, std::align_val_t(kPage)))};
};

// One opened UMOD archive. It keeps no file open between calls: every
// extraction opens the archive again by its path.
class TUMOD {
public:
    void Open(const std::string& path);

    const std::string& Path() const { return FPath; }
    const TUMODTrailer& Trailer() const { return FTrailer; }
    int GetFileCount() const { return static_cast<int>(FFiles.size()); }
    std::string_view GetFileName(int index) const { return FFiles[index].FileName; }
    uint32_t GetFileSize(int index) const { return FFiles[index].Size; }
    const TUMODFileData& GetFileData(int index) const { return FFiles[index]; }

    // Writes an entry to a file, replacing an existing one only once the whole
    // entry was copied. A target ending with a backslash gets the entry's own
    // file name. Missing folders are created, and existing ones are found in
    // any letter case.
    void ExtractFile(int index, const std::string& target) const;
    // The archive file, opened for reading, for runs over many entries.
    TFileReader OpenArchiveFile() const;
    void ExtractFileByName(std::string_view name, const std::string& target) const;
    void ExtractToStream(int index, TOutputStream& stream) const;
    // For a run over many entries: the archive opened once for the run, and
    // one buffer.
    void ExtractToStream(int index, TOutputStream& stream, TFileReader& archiveFile, TCopyBuffer& buffer) const;
    void ExtractToStreamByName(std::string_view name, TOutputStream& stream) const;
    // The first entry whose stored name is `name` exactly; -1 for none.
    int FindEntry(std::string_view name) const;

    // The entry's text split into lines; empty on any failure.
    std::vector<std::string> GetTextLines(const std::string& name) const;
    std::vector<std::string> GetManifestInfo() const;
    // Extracts the installer logo into TempFolder and returns that file's
    // native path, or an empty text when the archive names no logo or lacks it.
    std::string GetLogo() const;
    std::string GetTempDir() const;

    static int32_t ReadIndex(TInputStream& stream);

private:
    void ReadDirectory(TFileReader& file);

    std::string FPath;
    TUMODTrailer FTrailer;
    std::vector<TUMODFileData> FFiles;
    // The directory's bytes, which the names point into: one piece for an
    // ordinary archive.
    std::vector<std::unique_ptr<char[]>> FDirectory;
};
