// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "umod/ut_umods.h"

#include "platform/AtomicFile.h"
#include "platform/Exception.h"
#include "platform/FileInfo.h"
#include "platform/FileSystemPath.h"
#include "platform/Paths.h"
#include "platform/TempFolder.h"
#include "platform/TextCodec.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace {

constexpr int64_t kTrailerSize = 20;
// The smallest directory record: a one-byte name length, no name, and the
// three 32-bit fields.
constexpr int64_t kSmallestRecord = 13;
constexpr uint32_t kSmallEntrySize = 16 * 1024;

const char* const kManifestInt = "System\\Manifest.int";
const char* const kManifestIni = "System\\Manifest.ini";

// The text of an entry ends at its first NUL byte.
std::vector<std::string> SplitLines(const std::string& bytes) {
    return SplitTextLines(bytes.substr(0, bytes.find('\0')));
}

// The value of the first line whose part before its first equals sign is the
// key (ASCII case ignored); spaces count as part of the key or value.
std::string ValueOf(const std::vector<std::string>& lines, const std::string& key) {
    for (const std::string& line : lines) {
        const size_t equals = line.find('=');
        if (equals != std::string::npos && SameTextAscii(line.substr(0, equals), key))
            return line.substr(equals + 1);
    }
    return {};
}

std::string FolderPart(const std::string& path) {
    const size_t separator = path.find_last_of("\\/");
    return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

std::string NamePart(const std::string& path) {
    const size_t separator = path.find_last_of("\\/");
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

// The directory's bytes, read where they lie in the file into pieces that
// the archive object keeps, since the names point into them. A directory
// that ends at the trailer, as written archives have it, comes in one read
// into one piece. Bytes that follow a directory are not the reader's
// business, so a longer span is read in growing pieces as the records need
// them; the unread end of a piece starts the next.
class TDirectoryBytes final : public TInputStream {
public:
    TDirectoryBytes(TFileReader& file, int64_t length, std::vector<std::unique_ptr<char[]>>& pieces)
        : FFile(file), FUnread(length), FPieces(pieces) {}

    void Read(void* buffer, size_t count) override { std::memcpy(buffer, Take(count), count); }
    int64_t Remaining() const override { return FUnread + static_cast<int64_t>(FLength - FPosition); }

    // The next `count` bytes, where they lie in the current piece.
    const char* Take(size_t count) {
        if (FPieces.empty() || count > FLength - FPosition) Load(count);
        const char* bytes = FPieces.back().get() + FPosition;
        FPosition += count;
        return bytes;
    }

private:
    void Load(size_t count) {
        if (static_cast<int64_t>(count) > Remaining()) throw Exception("Read beyond end of file");
        const size_t kept = FLength - FPosition;
        const size_t wanted = FPieces.empty() ? kFirstPiece : std::max(count, 2 * FLength);
        const auto length = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(wanted), Remaining()));
        auto piece = std::make_unique_for_overwrite<char[]>(length);
        if (kept > 0) std::memcpy(piece.get(), FPieces.back().get() + FPosition, kept);
        for (size_t filled = kept; filled < length;) {
            const size_t got = FFile.ReadDirect(piece.get() + filled, length - filled);
            if (got == 0) throw Exception("Read beyond end of file");
            filled += got;
        }
        FUnread -= static_cast<int64_t>(length - kept);
        FPieces.push_back(std::move(piece));
        FLength = length;
        FPosition = 0;
    }

    // Large enough for the directory of an archive of a million entries.
    static constexpr size_t kFirstPiece = 64 << 20;

    TFileReader& FFile;
    int64_t FUnread;
    std::vector<std::unique_ptr<char[]>>& FPieces;
    size_t FLength = 0;
    size_t FPosition = 0;
};

}  // namespace

std::string EntryFileName(std::string_view entryName) {
    const size_t separator = entryName.find_last_of("\\:");
    return std::string(separator == std::string_view::npos ? entryName : entryName.substr(separator + 1));
}

int32_t TUMOD::ReadIndex(TInputStream& stream) {
    uint8_t bytes[5] = {stream.ReadByte()};
    int count = 1;
    if (bytes[0] & 0x40) {
        do {
            bytes[count] = stream.ReadByte();
            ++count;
        } while (count < 5 && (bytes[count - 1] & 0x80));
    }
    // Assembled in 32 bits from the last byte back: bits above 31 are lost.
    uint32_t value = count == 5 ? bytes[4] : 0;
    for (int i = std::min(count, 4) - 1; i >= 1; --i) value = (value << 7) + (bytes[i] & 0x7F);
    value = (value << 6) + (bytes[0] & 0x3F);
    if (bytes[0] & 0x80) value = 0u - value;
    return static_cast<int32_t>(value);
}

void TUMOD::Open(const std::string& path) {
    FFiles.clear();
    FDirectory.clear();
    FTrailer = {};
    FPath = path;

    TFileReader file(ToNativePath(path));
    if (file.Size() < kTrailerSize) throw Exception("File is not an UMOD.");
    file.Seek(file.Size() - kTrailerSize);
    FTrailer.Magic = file.ReadUInt32();
    FTrailer.DirOffset = file.ReadInt32();
    FTrailer.FileSize = file.ReadInt32();
    FTrailer.Version = file.ReadUInt32();
    FTrailer.Extra = file.ReadUInt32();

    if (FTrailer.Magic != UMOD_MAGIC) throw Exception("File is not an UMOD.");
    if (FTrailer.Version != UMOD_VERSION) throw Exception("Unknown UMOD version.");
    if (FTrailer.FileSize != file.Size()) throw Exception("UMOD file is corrupt (size does not match).");

    try {
        ReadDirectory(file);
        GetManifestInfo();
    } catch (const std::exception& error) {
        throw Exception(std::string("Error \"") + error.what() + "\" reading UMOD directory.");
    }
}

// Counts and lengths are checked against the bytes left in the file before
// anything is allocated, so a damaged or hostile directory cannot make the
// program reserve more memory than the file could ever fill.
// The directory ends where the trailer begins.
void TUMOD::ReadDirectory(TFileReader& file) {
    const int64_t directoryEnd = file.Size() - kTrailerSize;
    if (FTrailer.DirOffset < 0 || FTrailer.DirOffset >= directoryEnd)
        throw Exception("The directory offset " + std::to_string(FTrailer.DirOffset) +
                        " lies outside the file");
    file.Seek(FTrailer.DirOffset);
    TDirectoryBytes bytes(file, directoryEnd - FTrailer.DirOffset, FDirectory);
    const int32_t count = ReadIndex(bytes);
    if (count < 0) throw Exception("Invalid entry count " + std::to_string(count));
    if (count > bytes.Remaining() / kSmallestRecord)
        throw Exception("The entry count " + std::to_string(count) + " is larger than the file can hold");

    FFiles.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        TUMODFileData entry;
        const int32_t nameLength = ReadIndex(bytes);
        if (nameLength > bytes.Remaining())
            throw Exception("The name length " + std::to_string(nameLength) + " is larger than the file can hold");
        // The last name byte is the terminator, whatever its value.
        if (nameLength > 0)
            entry.FileName = std::string_view(bytes.Take(static_cast<size_t>(nameLength)),
                                              static_cast<size_t>(nameLength - 1));
        entry.Offset = bytes.ReadInt32();
        entry.Size = bytes.ReadUInt32();
        entry.Flags = bytes.ReadUInt32();
        FFiles.push_back(entry);
    }
}

int TUMOD::FindEntry(std::string_view name) const {
    for (size_t i = 0; i < FFiles.size(); ++i)
        if (FFiles[i].FileName == name) return static_cast<int>(i);
    return -1;
}

TFileReader TUMOD::OpenArchiveFile() const {
    return TFileReader(ToNativePath(FPath));
}

void TUMOD::ExtractToStream(int index, TOutputStream& stream) const {
    TFileReader file = OpenArchiveFile();
    TCopyBuffer buffer;
    ExtractToStream(index, stream, file, buffer);
}

void TUMOD::ExtractToStream(int index, TOutputStream& stream, TFileReader& file, TCopyBuffer& buffer) const {
    const TUMODFileData& entry = FFiles[index];
    if (entry.Size == 0) return;
    try {
        if (entry.Offset < 0 || entry.Offset + static_cast<int64_t>(entry.Size) > file.Size())
            throw Exception("The entry's data lie outside the archive");
        file.Seek(entry.Offset);
        // Small entries come through the reader's buffer, so that a run over
        // many small entries lying one after another reads the archive in
        // large blocks, not with one call per entry.
        const bool small = entry.Size <= kSmallEntrySize;
        uint32_t remaining = entry.Size;
        while (remaining > 0) {
            size_t got = std::min<size_t>(remaining, TCopyBuffer::kSize);
            if (small)
                file.Read(buffer.Data(), got);
            else
                got = file.ReadDirect(buffer.Data(), got);
            if (got == 0) throw Exception("Read beyond end of file");
            stream.Write(buffer.Data(), got);
            remaining -= static_cast<uint32_t>(got);
        }
    } catch (const std::exception& error) {
        throw Exception(std::string("Exception \"") + error.what() + "\" extracting file.");
    }
}

void TUMOD::ExtractToStreamByName(std::string_view name, TOutputStream& stream) const {
    const int index = FindEntry(name);
    if (index >= 0) ExtractToStream(index, stream);
}

// The target is created first, then the archive opened for this entry.
void TUMOD::ExtractFile(int index, const std::string& target) const {
    std::string path = target;
    if (EndsWithSeparator(target)) {
        const std::string stored(FFiles[index].FileName);
        const std::string fileName = EntryFileName(stored);
        if (LeavesFolder(fileName) || HasControlCharacters(stored)) RaiseRefusedEntry(stored);
        path += fileName;
    }
    TPathResolver resolver;
    const std::string folder = resolver.ForceDirectories(FolderPart(path));
    TAtomicFileWriter output(resolver.ResolveIn(folder, NamePart(path)));
    ExtractToStream(index, output);
    output.Commit();
}

void TUMOD::ExtractFileByName(std::string_view name, const std::string& target) const {
    const int index = FindEntry(name);
    if (index >= 0) ExtractFile(index, target);
}

std::vector<std::string> TUMOD::GetTextLines(const std::string& name) const {
    try {
        TMemoryStream text;
        ExtractToStreamByName(name, text);
        return SplitLines(text.Bytes());
    } catch (const std::exception&) {
        return {};  // a preview shows an empty text rather than an error
    }
}

std::vector<std::string> TUMOD::GetManifestInfo() const {
    TMemoryStream localised;
    ExtractToStreamByName(kManifestInt, localised);
    const std::vector<std::string> intLines = SplitLines(localised.Bytes());
    std::vector<std::string> info;
    for (const char* key : {"LocalProduct", "ProductURL", "Developer", "DeveloperURL", "Logo"})
        info.push_back(ValueOf(intLines, key));

    TMemoryStream settings;
    ExtractToStreamByName(kManifestIni, settings);
    info.push_back(ValueOf(SplitLines(settings.Bytes()), "Version"));
    return info;
}

// The logo file is removed before the extraction, so that an archive without
// its logo entry never shows the logo of an archive opened earlier.
std::string TUMOD::GetLogo() const {
    const std::string logoName = GetManifestInfo()[mfLogo];
    const std::string fileName = EntryFileName(logoName);
    if (fileName.empty()) return {};
    CreateTempFolder();
    const std::string target = JoinEntryPath(TempFolder(), fileName);
    std::error_code ignored;
    std::filesystem::remove(FileSystemPath(ResolveCase(target)), ignored);
    ExtractFileByName(logoName, TempFolder() + "\\");
    const std::string logoFile = ResolveCase(target);
    return FileStatusOf(logoFile).Kind == TFileStatus::TKind::Regular ? logoFile : std::string();
}

std::string TUMOD::GetTempDir() const {
    return ::GetTempDir();
}
