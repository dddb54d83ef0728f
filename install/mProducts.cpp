// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "install/mProducts.h"

#include "platform/Conversions.h"
#include "platform/FileInfo.h"
#include "platform/Streams.h"
#include "platform/TextCodec.h"
#include "platform/WinePrefix.h"

namespace {

// Turns a game's manifest into the list of products it names. The raw bytes pass through
// ManifestFileText, which settles the encoding, then ManifestLines, and ReadGameProducts checks
// the second line before it collects captions. Each early return leaves the state that tells the
// caller how far the reading got.
constexpr size_t kMaxFileSize = 16u << 20;
constexpr size_t kMaxLineLength = 64u << 10;

std::u16string Utf16Text(const std::string& bytes, bool bigEndian) {
    std::u16string text;
    text.reserve(bytes.size() / 2);
    // Starts behind the two-byte mark and takes whole pairs, so an odd last byte is dropped. The
    // bytes FF FE 41 00 give the one unit 0x0041. Without the unsigned casts, a byte above 7F
    // could be sign-extended and spoil the other half.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        text += static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
    }
    return text;
}

std::string KeyOf(const std::string& line) {
    return GetField(line, "=", 1);
}

}  // namespace

std::string ManifestFileText(const std::string& bytes) {
    const std::string mark = bytes.substr(0, 2);
    if (mark == "\xFF\xFE") return Utf16ToUtf8(Utf16Text(bytes, false));
    if (mark == "\xFE\xFF") return Utf16ToUtf8(Utf16Text(bytes, true));
    return bytes;
}

std::vector<std::string> ManifestLines(const std::string& bytes) {
    return SplitTextLines(ManifestFileText(bytes));
}

TGameProducts ReadGameProducts(const std::string& gameFolder, const std::string& prefix) {
    TGameProducts products;
    if (FileStatusOf(ResolveGamePath(gameFolder, prefix)).Kind == TFileStatus::TKind::Missing) {
        products.State = psNoGameFolder;
        return products;
    }
    std::string bytes;
    // A failed read returns the default State, psNoManifest, with no captions.
    if (!TryReadFileHead(ResolveGamePath(gameFolder + "\\System\\Manifest.ini", prefix), kMaxFileSize, bytes))
        return products;
    const std::vector<std::string> lines = ManifestLines(bytes);
    // The size test must come first, since lines[1] does not exist in a shorter file.
    if (lines.size() < 2 || (KeyOf(lines[1]) != "MasterProduct" && KeyOf(lines[1]) != "Product")) {
        products.State = psNoMasterProduct;
        return products;
    }
    products.State = psListed;
    for (const std::string& line : lines)
        if (line.size() <= kMaxLineLength && KeyOf(line) == "Group") products.Captions.push_back(GetField(line, "=", 2));
    return products;
}
