// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "bench/BenchChecksum.h"

#include "bench/BenchGoals.h"

#include "fixtures/UmodWriter.h"
#include "umod/mChecksum.h"
#include "umod/ut_umods.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <vector>

namespace {

// Writes a one-entry archive, times a plain read of it against a checksum verification, and
// reports the ratio of the two times as a goal. WriteArchive computes the checksum while it
// writes, so the trailer it appends matches without a second pass. Both timings are set against
// the same byte count, the file less its 20-byte trailer.
constexpr int64_t kDataBytes = int64_t(1) << 30;
constexpr size_t kBlock = 1 << 20;
// Verifying reads the archive and computes; the computing may cost as much as
// four more reads from the page cache.
constexpr double kTarget = 5.0;

// One entry of 1 GiB, written in pieces with the checksum taken on the way.
void WriteArchive(const std::string& path) {
    std::ofstream file(path, std::ios::binary);
    std::vector<char> block(kBlock);
    // The first term repeats every 256 bytes; the second adds one every 4099 bytes, so that later
    // stretches of the block differ from earlier ones.
    for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 131 + i / 4099);
    TCrc32 crc;
    // The block size must divide kDataBytes, here into 1024 blocks, or the loop would write more
    // than the size recorded in the directory.
    for (int64_t written = 0; written < kDataBytes; written += static_cast<int64_t>(block.size())) {
        file.write(block.data(), static_cast<std::streamsize>(block.size()));
        crc.Update(block.data(), block.size());
    }
    const std::string name = "Music\\Big.ogg";
    // The stored length counts the closing zero: the 13 characters of this name give 14.
    const std::string directory = IndexBytes(1) + IndexBytes(static_cast<int32_t>(name.size() + 1)) + name + '\0' +
                                  UInt32Bytes(0) + UInt32Bytes(static_cast<uint32_t>(kDataBytes)) + UInt32Bytes(0);
    // The checksum covers data and directory but not the trailer, which carries it and so comes
    // last.
    crc.Update(directory.data(), directory.size());
    file << directory
         << TrailerBytes(UMOD_MAGIC, static_cast<int32_t>(kDataBytes),
                         static_cast<int32_t>(kDataBytes + static_cast<int64_t>(directory.size()) + 20), 1, crc.Value());
}

// The same bytes through the same block size, nothing done with them.
void PlainRead(const std::string& path, int64_t bytes) {
    const int file = ::open(path.c_str(), O_RDONLY);
    std::vector<char> block(kBlock);
    for (int64_t left = bytes; left > 0;) {
        const ssize_t got = ::read(file, block.data(), static_cast<size_t>(std::min<int64_t>(left, kBlock)));
        if (got <= 0) break;
        // A read may return less than was asked for, so only what arrived is subtracted.
        left -= got;
    }
    ::close(file);
}

// The fastest run counts, because other activity on the machine can only add time.
template <typename Work>
double BestOfThree(Work work) {
    double best = 1e9;
    for (int run = 0; run < 3; ++run) {
        const auto start = std::chrono::steady_clock::now();
        work();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

}  // namespace

void BenchChecksum(const std::string& folder) {
    std::printf("Verifying the checksum of a 1 GiB archive (best of 3; data in the page cache)\n");
    const std::string path = folder + "/checksum.umod";
    // The stream is closed when WriteArchive returns, so the whole file is flushed before it is
    // opened below.
    WriteArchive(path);
    TUMOD archive;
    archive.Open(path);
    const int64_t covered = archive.Trailer().FileSize - 20;
    bool matches = false;
    const double read = BestOfThree([&] { PlainRead(path, covered); });
    const double checksum = BestOfThree([&] { matches = ComputeArchiveChecksum(archive).Matches(); });
    const double mib = static_cast<double>(covered) / (1 << 20);
    std::printf("  plain read:         %7.0f MiB/s\n", mib / read);
    std::printf("  checksum verified:  %7.0f MiB/s%s\n", mib / checksum, matches ? "" : " (MISMATCH)");
    std::printf("  checksum / read:    %7.2f (goal: at most %.1f)\n\n", checksum / read, kTarget);
    // A mismatch misses the goal however fast the run was. With a plain read of 0.1 s, a matching
    // verification may take up to 0.5 s.
    ReportGoal(Printed("the checksum of a 1 GiB archive verified%s: %.2fx a plain read", matches ? "" : " (MISMATCH)",
                       checksum / read),
               Printed("at most %.1fx, matching", kTarget), matches && checksum / read <= kTarget);
    std::filesystem::remove(path);
}
