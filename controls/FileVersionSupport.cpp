// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "controls/FileVersionSupport.h"

#include "platform/ProgramFolder.h"
#include "platform/Streams.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

namespace {

// Windows' code and text for a file without a version resource.
constexpr int kResourceTypeNotFound = 1813;
const char* const kResourceTypeNotFoundText = "The specified resource type cannot be found in the image file.";
constexpr uint32_t kRtVersion = 16;
constexpr uint32_t kFixedInfoSignature = 0xFEEF04BD;

class TPEImage {
public:
    explicit TPEImage(std::string bytes) : FBytes(std::move(bytes)) {}

    // The version resource's data, or nothing when the file has none.
    std::optional<std::string> VersionResource() const {
        // The 64-byte DOS header must begin with "MZ"; its field at 0x3C holds the offset of the
        // PE header.
        if (!Has(0, 64) || U16(0) != 0x5A4D) return {};
        const uint32_t pe = U32(0x3C);
        if (!Has(pe, 24) || U32(pe) != 0x00004550) return {};
        const uint32_t sections = U16(pe + 6);
        const uint32_t optional = pe + 24;
        const uint32_t optionalSize = U16(pe + 20);
        const uint16_t magic = Has(optional, 2) ? U16(optional) : 0;
        // The data directories start 96 bytes into a 32-bit optional header (0x10B) and 112 bytes
        // into a 64-bit one (0x20B). Each entry takes 8 bytes, so the resource entry, the third,
        // is 16 bytes on.
        const uint32_t directories = optional + (magic == 0x20B ? 112 : 96);
        if ((magic != 0x10B && magic != 0x20B) || !Has(directories + 16, 8)) return {};
        // Offset reads these two fields, so they must be set before its first call below.
        FSectionTable = optional + optionalSize;
        FSectionCount = sections;
        const auto root = Offset(U32(directories + 16));
        if (!root) return {};
        FResourceRoot = *root;
        // Resources are nested as type, name, language. Only the type is matched by id; for the
        // other two the first entry is taken.
        const auto type = Child(FResourceRoot, kRtVersion, true);
        const auto name = type ? Child(*type, 0, false) : std::nullopt;
        const auto language = name ? Child(*name, 0, false) : std::nullopt;
        if (!language || !Has(*language, 8)) return {};
        // The language entry leads to a data entry: address, then size. The address is relative to
        // the image, not to the resource root, so it goes through Offset.
        const auto data = Offset(U32(*language));
        const uint32_t size = U32(*language + 4);
        if (!data || !Has(*data, size)) return {};
        return FBytes.substr(*data, size);
    }

private:
    // The sum is made in 64 bits, so a 32-bit offset near the top of its range cannot wrap round
    // and pass the test.
    bool Has(uint64_t at, uint64_t count) const { return at + count <= FBytes.size(); }
    // Callers check the range with Has first. The casts to uint8_t keep bytes above 0x7F from
    // being sign-extended.
    uint16_t U16(uint32_t at) const {
        return static_cast<uint16_t>(static_cast<uint8_t>(FBytes[at]) | (static_cast<uint8_t>(FBytes[at + 1]) << 8));
    }
    uint32_t U32(uint32_t at) const { return U16(at) | (static_cast<uint32_t>(U16(at + 2)) << 16); }

    // The file offset of a relative virtual address, through the section table.
    std::optional<uint32_t> Offset(uint32_t rva) const {
        for (uint32_t i = 0; i < FSectionCount; ++i) {
            const uint32_t section = FSectionTable + 40 * i;
            if (!Has(section, 40)) return {};
            const uint32_t address = U32(section + 12);
            // The larger of virtual and stored size is used. With a section at 0x3000 stored at
            // 0x1800, address 0x3010 gives file offset 0x1810.
            const uint32_t size = std::max(U32(section + 8), U32(section + 16));
            if (rva >= address && rva < address + size) return rva - address + U32(section + 20);
        }
        return {};
    }

    // In a resource directory: the entry with that id, or the first entry.
    std::optional<uint32_t> Child(uint32_t directory, uint32_t id, bool byId) const {
        if (!Has(directory, 16)) return {};
        // The header counts named and numbered entries separately, but they stand in one array.
        const uint32_t count = static_cast<uint32_t>(U16(directory + 12)) + U16(directory + 14);
        for (uint32_t i = 0; i < count; ++i) {
            const uint32_t entry = directory + 16 + 8 * i;
            if (!Has(entry, 8)) return {};
            if (byId && U32(entry) != id) continue;
            // The top bit only marks a subdirectory. The remaining bits are an offset from the
            // resource root, not from this directory.
            return FResourceRoot + (U32(entry + 4) & 0x7FFFFFFF);
        }
        return {};
    }

    std::string FBytes;
    mutable uint32_t FSectionTable = 0;
    mutable uint32_t FSectionCount = 0;
    mutable uint32_t FResourceRoot = 0;
};

// Being noreturn, it lets LoadFromFile go on after its checks as if they had passed.
[[noreturn]] void RaiseNoVersion(const std::string& fileName, int code, const std::string& text) {
    throw ELastOSError("TFileVersion.LoadFromFile: Could not read version info for file: " + fileName + "\n\n" + text,
                       code);
}

}  // namespace

void TFileVersion::LoadFromFile(const std::string& fileName) {
    std::string bytes;
    if (!TryReadFileBytes(fileName, bytes)) RaiseNoVersion(fileName, errno, std::strerror(errno));
    const auto resource = TPEImage(std::move(bytes)).VersionResource();
    std::string signatureBytes;
    // The signature is spelled in file order, low byte first (BD 04 EF FE), so that find can
    // locate the fixed part without walking the structure before it.
    for (int i = 0; i < 4; ++i) signatureBytes += static_cast<char>((kFixedInfoSignature >> (8 * i)) & 0xFF);
    const size_t signature = resource ? resource->find(signatureBytes) : std::string::npos;
    // The last word read ends 16 bytes after the signature's start. Without a resource the
    // position is npos, so the second test never dereferences an empty optional.
    if (signature == std::string::npos || signature + 16 > resource->size())
        RaiseNoVersion(fileName, kResourceTypeNotFound, kResourceTypeNotFoundText);
    const auto word = [&](size_t at) {
        return static_cast<uint16_t>(static_cast<uint8_t>((*resource)[at]) |
                                     (static_cast<uint8_t>((*resource)[at + 1]) << 8));
    };
    Minor = word(signature + 8);
    Major = word(signature + 10);
    Build = word(signature + 12);
    Release = word(signature + 14);
}

void TFileVersion::LoadFromModule(const void* addressInModule) {
    const std::string file = ModuleFileOf(addressInModule);
    if (file.empty()) throw Exception("TFileVersion could not load file version info from supplied module handle.");
    LoadFromFile(file);
}
