// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TestHelpers.h"
#include "app/mProgramContext.h"
#include "fixtures/UmodWriter.h"
#include "install/mArchiveIntegrity.h"
#include "platform/Exception.h"
#include "platform/ProgramFolder.h"
#include "umod/mChecksum.h"
#include "umod/ut_umods.h"

#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace fs = std::filesystem;
using ::testing::EndsWith;
using ::testing::StartsWith;

namespace {

// The bytes may run on past the index, so a case can also show where reading stops.
struct IndexCase {
    std::vector<uint8_t> bytes;
    int32_t value;
};

// In the first byte bit 7 is the sign, bit 6 says that more follows and six bits hold the value;
// later bytes have seven value bits and use bit 7 to continue. 0x68 0x0F thus gives 40 + (15 << 6)
// = 1000, and 0x80 is a negative zero, which reads as 0.
const IndexCase kIndexCases[] = {
    {{0x00}, 0},
    {{0x3F}, 63},
    {{0x40, 0x01}, 64},
    {{0x68, 0x0F}, 1000},
    {{0x7F, 0x7F}, 8191},
    {{0x40, 0x80, 0x01}, 8192},
    {{0x81}, -1},
    {{0x80}, 0},
    {{0xC0, 0x01}, -64},
    {{0x7F, 0xFF, 0xFF, 0xFF, 0x0F}, 0x7FFFFFFF},
    // The fifth byte brings bits 27..34; those above bit 31 are lost.
    {{0x40, 0x80, 0x80, 0x80, 0x20}, 0},
    {{0x40, 0x80, 0x80, 0x80, 0x10}, INT32_MIN},
    // The fifth byte has no continuation bit: the byte after it is not read.
    {{0x40, 0x80, 0x80, 0x80, 0x81, 0x55}, 0x81 << 27},
};

TEST(CompactIndex, DecodesOneToFiveBytes) {
    for (const IndexCase& c : kIndexCases) {
        TMemoryInput stream(std::string(c.bytes.begin(), c.bytes.end()));
        EXPECT_EQ(TUMOD::ReadIndex(stream), c.value) << "case " << c.value;
        // An index takes five bytes at most, so the six-byte case must leave exactly one byte
        // unread.
        const size_t used = std::min<size_t>(c.bytes.size(), 5);
        EXPECT_EQ(stream.Remaining(), static_cast<int64_t>(c.bytes.size() - used));
    }
}

TEST(CompactIndex, RoundTripsThroughTheFixtureWriter) {
    // The pairs lie on both sides of each point where another byte is needed, after 6, 13, 20 and
    // 27 value bits. The list ends at INT32_MIN + 1, the lowest value whose magnitude still fits
    // an int32_t.
    for (int32_t value : {0, 1, 63, 64, 8191, 8192, 1048575, 1048576, 134217727, 134217728, INT32_MAX,
                          -1, -64, -8192, INT32_MIN + 1}) {
        TMemoryInput stream(IndexBytes(value));
        EXPECT_EQ(TUMOD::ReadIndex(stream), value);
        EXPECT_EQ(stream.Remaining(), 0);
    }
}

TEST(CompactIndex, FailsWhenTheBytesRunOut) {
    // Both bytes announce a further one, so the reader has to ask for a third that is not there.
    // The explicit length states that exactly two bytes are meant.
    TMemoryInput stream(std::string("\x40\x80", 2));
    EXPECT_THROW(TUMOD::ReadIndex(stream), Exception);
}

class ArchiveFile : public ::testing::Test {
protected:
    // Every call gets a new file name, so a test can save a second archive while a TUMOD still has
    // the first one open.
    std::string Save(const std::string& bytes) {
        const std::string path = FFolder / ("archive" + std::to_string(FCount++) + ".umod");
        WriteBytes(path, bytes);
        return path;
    }
    // Success comes back as the text "opened", which lets good and bad archives share one table.
    // Only Exception is caught; another type escapes and fails the test.
    std::string OpenError(const std::string& bytes) {
        TUMOD archive;
        try {
            archive.Open(Save(bytes));
        } catch (const Exception& error) {
            return error.what();
        }
        return "opened";
    }
    TTestFolder FFolder;
    int FCount = 0;
};

TEST_F(ArchiveFile, TheSmallestArchiveOpensEmpty) {
    // The single zero byte is a directory with a count of 0 at offset 0; with the 20-byte trailer
    // the file size is 21.
    const std::string bytes = std::string(1, '\0') + TrailerBytes(UMOD_MAGIC, 0, 21, 1, 0x12345678);
    TUMOD archive;
    archive.Open(Save(bytes));
    EXPECT_EQ(archive.GetFileCount(), 0);
    EXPECT_EQ(archive.Trailer().Extra, 0x12345678u);
    // Without a manifest the six fields are still there, each of them empty.
    EXPECT_EQ(archive.GetManifestInfo(), std::vector<std::string>(6));
}

struct TrailerCase {
    const char* what;
    std::string bytes;
    std::string message;
};

std::string Valid() {
    return TUmodWriter().Add("Maps\\A.unr", "map").Build();
}

// The stored size is the true one plus fileSizeDelta, so 0 keeps it right and a case can break one
// field or several at once. The trailer fields have a fixed width, so Valid() has the same length
// as the file built here.
std::string WithTrailer(uint32_t magic, int32_t fileSizeDelta, uint32_t version) {
    TUmodWriter writer;
    writer.Add("Maps\\A.unr", "map");
    writer.Magic = magic;
    writer.Version = version;
    writer.FileSize = static_cast<int32_t>(Valid().size()) + fileSizeDelta;
    return writer.Build();
}

TEST_F(ArchiveFile, TrailerChecksRunInOrderAndStopAtTheFirstFailure) {
    const std::string kNotUmod = "File is not an UMOD.";
    const std::string kVersion = "Unknown UMOD version.";
    const std::string kSize = "UMOD file is corrupt (size does not match).";
    // Cases with two faults settle the order: a wrong magic wins over version and size, and a
    // wrong version wins over size. The bare trailer passes all three checks and only fails when
    // its own bytes are read as a directory.
    const TrailerCase cases[] = {
        {"valid", Valid(), "opened"},
        {"one byte before the trailer", Valid().insert(Valid().size() - 20, "x"), kSize},
        {"version 2", WithTrailer(UMOD_MAGIC, 0, 2), kVersion},
        {"version 0", WithTrailer(UMOD_MAGIC, 0, 0), kVersion},
        {"wrong magic and size", WithTrailer(0x9FE3C5A4, 5, 1), kNotUmod},
        {"wrong magic and version", WithTrailer(0, 0, 7), kNotUmod},
        {"wrong version and size", WithTrailer(UMOD_MAGIC, -1, 2), kVersion},
        {"size one short", WithTrailer(UMOD_MAGIC, -1, 1), kSize},
        {"empty file", "", kNotUmod},
        {"19 bytes", std::string(19, '\xA3'), kNotUmod},
        {"only a trailer", TrailerBytes(UMOD_MAGIC, 0, 20, 1), "Error"},
    };
    for (const TrailerCase& c : cases) EXPECT_THAT(OpenError(c.bytes), StartsWith(c.message)) << c.what;
}

// Only a regular file is read, and opening never waits: a FIFO without a
// writer is refused at once.
TEST_F(ArchiveFile, OnlyARegularFileIsOpened) {
    fs::create_directory(FFolder / "folder.umod");
#ifndef _WIN32
    // Opening a FIFO for reading normally blocks until a writer comes, so a reader that did not
    // guard against it would hang here rather than fail.
    ASSERT_EQ(::mkfifo((FFolder / "fifo.umod").c_str(), 0600), 0);
#endif
    const std::pair<std::string, std::string> cases[] = {
        {FFolder / "missing.umod", "No such file or directory"},
        {FFolder / "folder.umod", "Is a directory"},
#ifdef _WIN32
        {"NUL", "Not a regular file"},
#else
        {FFolder / "fifo.umod", "Not a regular file"},
        {"/dev/null", "Not a regular file"},
#endif
    };
    for (const auto& [path, reason] : cases) {
        TUMOD archive;
        try {
            archive.Open(path);
            ADD_FAILURE() << path << " opened";
        } catch (const Exception& error) {
            EXPECT_EQ(std::string(error.what()), "Cannot open file \"" + path + "\". " + reason);
        }
    }
}

// A directory made byte by byte, followed by a correct trailer.
std::string ArchiveWithDirectory(const std::string& data, const std::string& directory,
                                 std::optional<int32_t> dirOffset = {}) {
    // The stored size counts the trailer's 20 bytes, so the trailer checks pass and only the
    // directory can be at fault. Unless told otherwise, the offset points just behind the data.
    const auto size = static_cast<int32_t>(data.size() + directory.size() + 20);
    return data + directory +
           TrailerBytes(UMOD_MAGIC, dirOffset.value_or(static_cast<int32_t>(data.size())), size, 1);
}

// The length is given apart from the name bytes so that the two can disagree. The order is that of
// the file: length, name, offset, size, flags.
std::string Record(const std::string& nameBytes, int32_t nameLength, int32_t offset, uint32_t size) {
    return IndexBytes(nameLength) + nameBytes + UInt32Bytes(static_cast<uint32_t>(offset)) + UInt32Bytes(size) +
           UInt32Bytes(0xDEADBEEF);
}

TEST_F(ArchiveFile, BadDirectoriesAreRejectedWithTheWrappedMessage) {
    // "\x81" is the index -1. In the case with one record too few, the reader runs on into the
    // trailer. In the last case the file is 1 + 20 = 21 bytes long, so offset 21 is exactly its
    // end.
    const TrailerCase cases[] = {
        {"negative entry count", ArchiveWithDirectory("", "\x81"), ""},
        {"count far beyond the file", ArchiveWithDirectory("", IndexBytes(1 << 30) + std::string(80, '\0')), ""},
        {"count one beyond the records",
         ArchiveWithDirectory("", IndexBytes(2) + Record(std::string("A\0", 2), 2, 0, 0)), ""},
        {"name length beyond the file", ArchiveWithDirectory("", IndexBytes(1) + IndexBytes(INT32_MAX) + "abc"), ""},
        {"record cut short", ArchiveWithDirectory("", IndexBytes(1) + IndexBytes(2) + "A"), ""},
        {"directory offset negative", ArchiveWithDirectory("", IndexBytes(0), -1), ""},
        {"directory offset past the end", ArchiveWithDirectory("", IndexBytes(0), 1000), ""},
        {"directory offset at the end", ArchiveWithDirectory("", IndexBytes(0), 21), ""},
    };
    // The reason inside the quotes may differ from case to case, so only the text around it is
    // compared.
    for (const TrailerCase& c : cases) {
        const std::string message = OpenError(c.bytes);
        EXPECT_THAT(message, StartsWith("Error \"")) << c.what;
        EXPECT_THAT(message, EndsWith("\" reading UMOD directory.")) << c.what;
    }
}

TEST_F(ArchiveFile, RecordsAreReadExactlyAsStored) {
    // The records follow each other without padding, so a name read one byte too long or too short
    // would spoil all records after it. The data is five bytes: "map" at 0 and "xy" at 3, and the
    // empty entries at offset 5 point just behind it.
    const std::string directory =
        IndexBytes(6) + Record(std::string("Maps\\A.unr\0", 11), 11, 0, 3) +
        Record(std::string("\x01", 1), 1, 3, 2) +                 // empty name: the byte after it is the offset
        Record("", 0, 5, 0) +                                     // length 0 reads no name
        Record("", -3, 5, 0) +                                    // nor does a negative one
        Record("ABX", 3, 0, 3) +                                  // the last byte goes whatever it is
        Record(std::string("\\Maps\\A.unr\0", 12), 12, 0, 3);     // leading backslash kept
    TUMOD archive;
    archive.Open(Save(ArchiveWithDirectory("mapxy", directory)));
    ASSERT_EQ(archive.GetFileCount(), 6);
    const std::vector<std::string> names = {"Maps\\A.unr", "", "", "", "AB", "\\Maps\\A.unr"};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(archive.GetFileName(i), names[i]);
    // Offset and size of the entry with the empty name show that reading went on at the right byte
    // after it.
    EXPECT_EQ(archive.GetFileData(1).Offset, 3);
    EXPECT_EQ(archive.GetFileSize(1), 2u);
    EXPECT_EQ(archive.GetFileData(1).Flags, 0xDEADBEEFu);
}

// A directory ahead of the data it lists, and one larger than the first
// piece the reader takes in one read.
TEST_F(ArchiveFile, ADirectoryIsReadWhereverItLies) {
    // Offsets are stored in four bytes whatever their value, so the directory's length does not
    // depend on dataStart. That is why directory(0) can be used to measure where the data will
    // begin.
    const auto directory = [](int32_t dataStart) {
        return IndexBytes(2) + Record(std::string("A.txt\0", 6), 6, dataStart, 2) +
               Record(std::string("Maps\\B.unr\0", 11), 11, dataStart + 2, 3);
    };
    const std::string first = directory(static_cast<int32_t>(directory(0).size())) + "aabbb";
    TUMOD ahead;
    ahead.Open(Save(first + TrailerBytes(UMOD_MAGIC, 0, static_cast<int32_t>(first.size() + 20), 1)));
    ASSERT_EQ(ahead.GetFileCount(), 2);
    EXPECT_EQ(ahead.GetFileName(1), "Maps\\B.unr");
    TMemoryStream bytes;
    ahead.ExtractToStream(1, bytes);
    EXPECT_EQ(bytes.Bytes(), "bbb");

    // The first name alone is five bytes longer than 64 MiB, so the rest of its record and the two
    // entries after it lie beyond that mark.
    const std::string longName((64 << 20) + 5, 'n');
    TUmodWriter writer;
    writer.Add(longName, "a").Add("Maps\\B.unr", "bb").Add("C", "ccc");
    // A distinct value in the last field of the last entry shows that the reader is still in step
    // at the end.
    writer.Entry(2).Flags = 7;
    TUMOD large;
    large.Open(Save(writer.Build()));
    ASSERT_EQ(large.GetFileCount(), 3);
    EXPECT_EQ(large.GetFileName(0), longName);
    EXPECT_EQ(large.GetFileName(1), "Maps\\B.unr");
    EXPECT_EQ(large.GetFileName(2), "C");
    EXPECT_EQ(large.GetFileSize(2), 3u);
    EXPECT_EQ(large.GetFileData(2).Flags, 7u);
}

TEST_F(ArchiveFile, DuplicateNamesAreKeptInDirectoryOrder) {
    TUMOD archive;
    // The different lengths, 5 and 7, tell the two entries apart, since their names cannot.
    archive.Open(Save(TUmodWriter().Add("Help\\A.txt", "first").Add("Help\\A.txt", "second!").Build()));
    ASSERT_EQ(archive.GetFileCount(), 2);
    EXPECT_EQ(archive.GetFileSize(0), 5u);
    EXPECT_EQ(archive.GetFileSize(1), 7u);
}

TEST_F(ArchiveFile, ReopeningStartsFromAnEmptyState) {
    TUMOD archive;
    archive.Open(Save(TUmodWriter().Add("a", "1").Add("b", "2").Build()));
    // The second archive has fewer entries than the first, so anything left over from the first
    // would show in the count.
    archive.Open(Save(TUmodWriter().Add("c", "3").Build()));
    ASSERT_EQ(archive.GetFileCount(), 1);
    EXPECT_EQ(archive.GetFileName(0), "c");
}

// The checksum one bit at a time, straight from the polynomial.
uint32_t BitwiseCrc32(const std::string& bytes) {
    // The register starts with all bits set and is inverted at the end, so empty input gives 0.
    // Bytes enter at the top and bits leave to the left, the reverse of the direction the zip form
    // of CRC-32 uses.
    uint32_t crc = 0xFFFFFFFF;
    for (char c : bytes) {
        crc ^= static_cast<uint32_t>(static_cast<uint8_t>(c)) << 24;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7 : crc << 1;
    }
    return ~crc;
}

TEST(Checksum, IsTheBzip2FormOfCrc32FedInPiecesOfAnySize) {
    EXPECT_EQ(Crc32(""), 0u);
    EXPECT_EQ(Crc32("123456789"), 0xFC891918u);  // the form's published check value
    std::string bytes;
    // i * 7 alone would repeat every 256 bytes; i / 13 breaks that pattern, so blocks taken in the
    // wrong order would change the result.
    for (int i = 0; i < 1000; ++i) bytes += static_cast<char>(i * 7 + i / 13);
    const uint32_t whole = BitwiseCrc32(bytes);
    EXPECT_EQ(Crc32(bytes), whole);
    // Every length around the 16- and 64-byte steps, from any alignment.
    for (size_t start : {0, 1, 5})
        for (size_t length = 0; length <= 300; ++length)
            EXPECT_EQ(Crc32(std::string_view(bytes).substr(start, length)), BitwiseCrc32(bytes.substr(start, length)))
                << start << "+" << length;
    // 1000 bytes do not divide evenly by most of these sizes, so the last piece is often shorter:
    // 64 leaves 40 bytes and 999 leaves one.
    for (size_t piece : {1, 3, 7, 8, 9, 64, 999}) {
        TCrc32 crc;
        for (size_t at = 0; at < bytes.size(); at += piece) crc.Update(bytes.data() + at, std::min(piece, bytes.size() - at));
        EXPECT_EQ(crc.Value(), whole) << "pieces of " << piece;
    }
    // The leading zero must stay: the text has eight digits for every value.
    EXPECT_EQ(ChecksumText(0x0BADF00D), "0x0BADF00D");
}

// An archive whose entry lost one bit on the way still opens and browses;
// only its checksum tells.
class ArchiveChecksum : public ArchiveFile {
protected:
    void SetUp() override {
        TUmodWriter writer;
        writer.Add("System\\Manifest.int", ManifestText({"LocalProduct=Pack"})).Add("Maps\\A.unr", "map data");
        FBytes = writer.Build();
    }
    std::string Damaged() const {
        std::string bytes = FBytes;
        // Flips one bit of the "p", turning 0x70 into 0x60. The length stays the same, so the
        // trailer's size check still passes. The entry name "Maps" has a capital M, so the search
        // finds the data and not the name.
        bytes[bytes.find("map data") + 2] ^= 0x10;
        return bytes;
    }
    // The last 20 bytes are the trailer, which holds the stored checksum and so cannot be part of
    // what it covers.
    static uint32_t CoveredChecksum(const std::string& bytes) { return Crc32(bytes.substr(0, bytes.size() - 20)); }
    std::string FBytes;
};

TEST_F(ArchiveChecksum, CoversEveryByteBeforeTheTrailer) {
    TUMOD archive;
    archive.Open(Save(FBytes));
    const TArchiveChecksum intact = ComputeArchiveChecksum(archive);
    EXPECT_TRUE(intact.Matches());
    EXPECT_EQ(intact.Computed, CoveredChecksum(FBytes));

    archive.Open(Save(Damaged()));
    // The damage lies in the other entry, so the manifest still reads correctly.
    EXPECT_EQ(archive.GetManifestInfo()[mfLocalProduct], "Pack");
    const TArchiveChecksum damaged = ComputeArchiveChecksum(archive);
    EXPECT_FALSE(damaged.Matches());
    // The stored value comes from the trailer, which the flipped bit did not touch; only the
    // computed one changes.
    EXPECT_EQ(damaged.Stored, intact.Stored);
    EXPECT_EQ(damaged.Computed, CoveredChecksum(Damaged()));
}

// The message of the installation's check comes from the language file,
// with both values; a language file without it gets the English text.
TEST_F(ArchiveChecksum, RefusesADamagedArchiveWithBothValues) {
    TUMOD archive;
    archive.Open(Save(FBytes));
    EXPECT_NO_THROW(CheckArchiveChecksum(archive));

    archive.Open(Save(Damaged()));
    // Stored value first, computed value second, the order in which %1 and %2 stand for them in
    // the language file.
    const std::string values[] = {ChecksumText(CoveredChecksum(FBytes)), ChecksumText(CoveredChecksum(Damaged()))};
    fs::create_directories(FFolder / "Languages");
    WriteBytes(FFolder / "Languages/Test.lng", "[SomeStuff]\r\n110=Stored %1, computed %2.\r\n");
    WriteBytes(FFolder / "Languages/Old.lng", "[SomeStuff]\r\n9=No folder.\r\n");
    // The language files were written into this folder, so it has to be set before SetLanguage
    // looks for them.
    SetProgramFolder(FFolder.Path());
    const std::pair<const char*, std::string> cases[] = {
        {"Test", "Stored " + values[0] + ", computed " + values[1] + "."},
        {"Old", "The archive is damaged: its stored checksum is " + values[0] + ", but its contents give " +
                    values[1] + ". Nothing was installed."},
    };
    TProgramContext context;
    for (const auto& [language, message] : cases) {
        context.SetLanguage(language);
        try {
            // The check takes no context, so the language chosen above reaches it through state
            // that the whole program shares. The archive is the same in both rounds, and only the
            // wording may differ.
            CheckArchiveChecksum(archive);
            ADD_FAILURE() << "no error for " << language;
        } catch (const Exception& error) {
            EXPECT_EQ(error.what(), message);
        }
    }
    SetProgramFolder("");
}

}  // namespace
