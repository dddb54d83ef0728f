// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "audio/ByteQueue.h"

#include <algorithm>

// Moves bytes through a fixed ring under one mutex. Both sides wait on a single condition
// variable, so a change of fill or flag wakes whichever of them is waiting. The capacity must be
// above zero, or a Write of data waits until Abandon.
TByteQueue::TByteQueue(std::size_t capacity) : FData(capacity) {}

bool TByteQueue::Write(const std::uint8_t* data, std::size_t size) {
    std::unique_lock lock(FLock);
    while (size > 0) {
        FChanged.wait(lock, [&] { return FAbandoned || FCount < FData.size(); });
        if (FAbandoned) return false;
        // With capacity 8, head 6 and count 3 the tail is 1, and `take` is at most 5, which stops
        // short of the head.
        const std::size_t tail = (FHead + FCount) % FData.size();
        const std::size_t take = std::min({size, FData.size() - FCount, FData.size() - tail});
        std::copy_n(data, take, FData.begin() + tail);
        FCount += take;
        data += take;
        size -= take;
        FChanged.notify_all();
    }
    return true;
}

std::size_t TByteQueue::Read(std::uint8_t* out, std::size_t size) {
    std::unique_lock lock(FLock);
    FChanged.wait(lock, [&] { return FAbandoned || FClosed || FCount > 0; });
    if (FAbandoned) return 0;
    // One call copies one contiguous run, so it may return less than is queued; the next call goes
    // on from the start of the storage.
    const std::size_t take = std::min({size, FCount, FData.size() - FHead});
    std::copy_n(FData.begin() + FHead, take, out);
    FHead = (FHead + take) % FData.size();
    FCount -= take;
    FChanged.notify_all();
    return take;
}

void TByteQueue::Close() {
    std::lock_guard lock(FLock);
    FClosed = true;
    FChanged.notify_all();
}

void TByteQueue::Abandon() {
    std::lock_guard lock(FLock);
    FAbandoned = true;
    FChanged.notify_all();
}
