// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "audio/FrameRing.h"

#include <algorithm>

// Implements the ring with two running counts. Write alone advances FWritten and Read alone
// advances FRead, and each stores its count with release order after copying, so the other side's
// acquire load sees finished samples or room that is truly free. A second writer or reader would
// break this. The counts do not wrap at the capacity; only their remainder gives a place.
TFrameRing::TFrameRing(std::size_t frames) : FSamples(frames * 2), FCapacity(frames) {}

std::size_t TFrameRing::Write(const std::int16_t* frames, std::size_t count) {
    const std::uint64_t written = FWritten.load(std::memory_order_relaxed);
    const std::size_t room = FCapacity - std::size_t(written - FRead.load(std::memory_order_acquire));
    count = std::min(count, room);
    for (std::size_t done = 0; done < count;) {
        // With capacity 8 and a running count of 14 the place is 6: of four frames, two go there
        // and two to the start.
        const std::size_t at = std::size_t((written + done) % FCapacity);
        const std::size_t take = std::min(count - done, FCapacity - at);
        std::copy_n(frames + done * 2, take * 2, FSamples.begin() + at * 2);
        done += take;
    }
    FWritten.store(written + count, std::memory_order_release);
    return count;
}

std::size_t TFrameRing::Read(std::int16_t* out, std::size_t count) {
    const std::uint64_t read = FRead.load(std::memory_order_relaxed);
    count = std::min(count, std::size_t(FWritten.load(std::memory_order_acquire) - read));
    for (std::size_t done = 0; done < count;) {
        const std::size_t at = std::size_t((read + done) % FCapacity);
        const std::size_t take = std::min(count - done, FCapacity - at);
        std::copy_n(FSamples.begin() + at * 2, take * 2, out + done * 2);
        done += take;
    }
    FRead.store(read + count, std::memory_order_release);
    return count;
}

std::size_t TFrameRing::Available() const {
    // A snapshot: until the caller itself acts, the fill can only grow for the reader and only
    // shrink for the writer.
    return std::size_t(FWritten.load(std::memory_order_acquire) - FRead.load(std::memory_order_acquire));
}

std::size_t TFrameRing::Free() const {
    return FCapacity - Available();
}
