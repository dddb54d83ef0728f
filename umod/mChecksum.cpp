// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "umod/mChecksum.h"

#include "platform/Exception.h"
#include "umod/ut_umods.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define TARNWICK_CRC_FOLDING 1
#endif

namespace {

constexpr uint32_t kPolynomial = 0x04C11DB7;
// The trailer's five 32-bit fields, which the checksum does not cover.
constexpr int64_t kTrailerSize = 20;
// The archive is read in blocks of this size, straight into the buffer.
constexpr size_t kBlockSize = 1 << 20;

// Eight bytes a step: table k gives a byte's share of the checksum when k
// bytes follow it within the step, so the eight lookups are independent.
constexpr size_t kSlices = 8;
using TCrcTables = std::array<std::array<uint32_t, 256>, kSlices>;

constexpr uint32_t TimesX(uint32_t crc) {
    return (crc & 0x80000000u) ? (crc << 1) ^ kPolynomial : crc << 1;
}

constexpr TCrcTables MakeCrcTables() {
    TCrcTables tables{};
    for (uint32_t byte = 0; byte < 256; ++byte) {
        uint32_t crc = byte << 24;
        for (int bit = 0; bit < 8; ++bit) crc = TimesX(crc);
        tables[0][byte] = crc;
    }
    for (size_t k = 1; k < kSlices; ++k)
        for (uint32_t byte = 0; byte < 256; ++byte) {
            const uint32_t shorter = tables[k - 1][byte];
            tables[k][byte] = (shorter << 8) ^ tables[0][shorter >> 24];
        }
    return tables;
}

constexpr TCrcTables kTables = MakeCrcTables();

uint32_t BigEndian32(const uint8_t* bytes) {
    return static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
           static_cast<uint32_t>(bytes[2]) << 8 | bytes[3];
}

uint32_t UpdateByTables(uint32_t crc, const uint8_t* next, size_t count) {
    for (; count >= kSlices; count -= kSlices, next += kSlices) {
        const uint32_t head = crc ^ BigEndian32(next);
        crc = kTables[7][head >> 24] ^ kTables[6][(head >> 16) & 0xFF] ^ kTables[5][(head >> 8) & 0xFF] ^
              kTables[4][head & 0xFF] ^ kTables[3][next[4]] ^ kTables[2][next[5]] ^ kTables[1][next[6]] ^
              kTables[0][next[7]];
    }
    for (; count > 0; --count, ++next) crc = (crc << 8) ^ kTables[0][(crc >> 24) ^ *next];
    return crc;
}

#ifdef TARNWICK_CRC_FOLDING
// Carry-less multiplication folds 16 bytes at a time into a 128-bit
// remainder, four of them side by side; only what is left at the end goes
// through the tables. A 16-byte block is taken most significant byte first,
// as the checksum takes its bits.

// x^n modulo the polynomial.
constexpr uint64_t PowerOfX(unsigned n) {
    uint32_t power = 1;
    for (unsigned i = 0; i < n; ++i) power = TimesX(power);
    return power;
}

#define TARNWICK_FOLDING_TARGET __attribute__((target("pclmul,ssse3")))

TARNWICK_FOLDING_TARGET __m128i ReversedBytes(__m128i block) {
    return _mm_shuffle_epi8(block, _mm_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0));
}

TARNWICK_FOLDING_TARGET __m128i LoadBlock(const uint8_t* bytes) {
    return ReversedBytes(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)));
}

// The remainder moved on by the distance its constants stand for, plus the
// block that follows there: high half times x^(distance+64), low half times
// x^distance.
TARNWICK_FOLDING_TARGET __m128i Fold(__m128i remainder, __m128i constants, __m128i block) {
    return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(remainder, constants, 0x11),
                                       _mm_clmulepi64_si128(remainder, constants, 0x00)),
                         block);
}

TARNWICK_FOLDING_TARGET uint32_t UpdateByFolding(uint32_t crc, const uint8_t* next, size_t count) {
    constexpr int kLanes = 4;
    constexpr size_t kStep = 16 * kLanes;
    if (count < kStep) return UpdateByTables(crc, next, count);
    __m128i lanes[kLanes];
    for (int lane = 0; lane < kLanes; ++lane) lanes[lane] = LoadBlock(next + 16 * lane);
    // The register so far enters as the first four bytes of the message.
    lanes[0] = _mm_xor_si128(lanes[0], _mm_set_epi32(static_cast<int>(crc), 0, 0, 0));
    const __m128i byStep = _mm_set_epi64x(static_cast<long long>(PowerOfX(8 * kStep + 64)),
                                          static_cast<long long>(PowerOfX(8 * kStep)));
    for (next += kStep, count -= kStep; count >= kStep; next += kStep, count -= kStep)
        for (int lane = 0; lane < kLanes; ++lane) lanes[lane] = Fold(lanes[lane], byStep, LoadBlock(next + 16 * lane));
    const __m128i byBlock = _mm_set_epi64x(static_cast<long long>(PowerOfX(128 + 64)),
                                           static_cast<long long>(PowerOfX(128)));
    __m128i remainder = lanes[0];
    for (int lane = 1; lane < kLanes; ++lane) remainder = Fold(remainder, byBlock, lanes[lane]);
    for (; count >= 16; next += 16, count -= 16) remainder = Fold(remainder, byBlock, LoadBlock(next));
    // The remainder stands for all that was folded, the register included:
    // as a message of its own it gives the register, and the last bytes follow.
    uint8_t bytes[16];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes), ReversedBytes(remainder));
    return UpdateByTables(UpdateByTables(0, bytes, sizeof bytes), next, count);
}

bool FoldingAvailable() {
    static const bool available = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("ssse3");
    return available;
}
#endif

}  // namespace

void TCrc32::Update(const void* bytes, size_t count) {
    const auto* next = static_cast<const uint8_t*>(bytes);
#ifdef TARNWICK_CRC_FOLDING
    if (FoldingAvailable()) {
        FState = UpdateByFolding(FState, next, count);
        return;
    }
#endif
    FState = UpdateByTables(FState, next, count);
}

uint32_t Crc32(std::string_view bytes) {
    TCrc32 crc;
    crc.Update(bytes.data(), bytes.size());
    return crc.Value();
}

std::string ChecksumText(uint32_t checksum) {
    char text[11];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(checksum));
    return text;
}

TArchiveChecksum ComputeArchiveChecksum(const TUMOD& archive) {
    TFileReader file = archive.OpenArchiveFile();
    std::vector<char> block(kBlockSize);
    TCrc32 crc;
    for (int64_t left = archive.Trailer().FileSize - kTrailerSize; left > 0;) {
        const size_t got = file.ReadDirect(block.data(), static_cast<size_t>(std::min<int64_t>(left, kBlockSize)));
        if (got == 0) throw Exception("Read beyond end of file");
        crc.Update(block.data(), got);
        left -= static_cast<int64_t>(got);
    }
    return {archive.Trailer().Extra, crc.Value()};
}
