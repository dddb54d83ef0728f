#include "TestHelpers.h"
#include "controls/FileVersionSupport.h"
#include "fixtures/UmodWriter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::StartsWith;

namespace {

std::string U16(uint16_t value) {
    return std::string{static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
}

std::string Padded(std::string bytes, size_t size) {
    bytes.resize(size, '\0');
    return bytes;
}

// A resource directory with one entry; `child` is its offset in the
// resource section, with the high bit set for a subdirectory.
std::string ResourceDirectory(uint32_t id, uint32_t child) {
    return Padded("", 14) + U16(1) + UInt32Bytes(id) + UInt32Bytes(child);
}

// The smallest PE32 file with a version resource: headers, one section
// holding the resource tree and the version information.
std::string PeWithVersion(uint16_t major, uint16_t minor, uint16_t release, uint16_t build) {
    const uint32_t sectionRva = 0x1000, sectionFile = 0x200;
    std::string versionInfo = U16(0) + U16(52) + U16(0) + Padded("V\0S\0_\0", 34);  // key, padded
    versionInfo += UInt32Bytes(0xFEEF04BD) + UInt32Bytes(0x00010000);
    versionInfo += UInt32Bytes((uint32_t(major) << 16) | minor) + UInt32Bytes((uint32_t(release) << 16) | build);
    versionInfo += Padded("", 36);

    std::string resources = ResourceDirectory(16, 0x80000000u | 24);   // type: version
    resources += ResourceDirectory(1, 0x80000000u | 48);               // name 1
    resources += ResourceDirectory(0x409, 72);                          // language, data entry at 72
    resources += UInt32Bytes(sectionRva + 88) + UInt32Bytes(static_cast<uint32_t>(versionInfo.size())) +
                 UInt32Bytes(0) + UInt32Bytes(0);
    resources += versionInfo;

    std::string file = Padded("MZ", 0x3C) + UInt32Bytes(0x40);
    file += std::string("PE\0\0", 4) + U16(0x14C) + U16(1) + Padded("", 12) + U16(224) + U16(0x102);
    std::string optional = U16(0x10B) + Padded("", 94);
    optional += Padded("", 16) + UInt32Bytes(sectionRva) + UInt32Bytes(static_cast<uint32_t>(resources.size()));
    file += Padded(optional, 224);
    file += Padded(".rsrc", 8) + UInt32Bytes(static_cast<uint32_t>(resources.size())) + UInt32Bytes(sectionRva) +
            UInt32Bytes(static_cast<uint32_t>(resources.size())) + UInt32Bytes(sectionFile) + Padded("", 16);
    return Padded(file, sectionFile) + resources;
}

TEST(FileVersion, ReadsTheFourNumbersOfAProgramFile) {
    TTestFolder folder;
    WriteBytes(folder / "Setup.exe", PeWithVersion(3, 2, 1, 4567));
    TFileVersion version;
    version.LoadFromFile(folder / "Setup.exe");
    EXPECT_EQ(version.Major, 3);
    EXPECT_EQ(version.Minor, 2);
    EXPECT_EQ(version.Release, 1);
    EXPECT_EQ(version.Build, 4567);
}

TEST(FileVersion, AFileWithoutVersionInformationIsAnError) {
    TTestFolder folder;
    WriteBytes(folder / "plain.txt", "just text");
    for (const std::string& file : {folder / "plain.txt", folder / "missing.exe"}) {
        try {
            TFileVersion().LoadFromFile(file);
            FAIL() << file;
        } catch (const ELastOSError& error) {
            EXPECT_THAT(error.what(),
                        StartsWith("TFileVersion.LoadFromFile: Could not read version info for file: " + file + "\n\n"));
            EXPECT_NE(error.ErrorCode, 0);
        }
    }
}

TEST(FileVersion, AModuleIsFoundByAnAddressInIt) {
    try {
        TFileVersion().LoadFromModule(nullptr);
        FAIL();
    } catch (const Exception& error) {
        EXPECT_STREQ(error.what(), "TFileVersion could not load file version info from supplied module handle.");
    }
    // This test program is no Windows program: its module has no version.
    EXPECT_THROW(TFileVersion().LoadFromModule(reinterpret_cast<const void*>(&PeWithVersion)), ELastOSError);
}

}  // namespace
