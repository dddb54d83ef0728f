// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

// A bounded queue of bytes between two threads, either of which may wait:
// the writer while it is full, the reader while it is empty. Either side may
// give up, which wakes the other: the writer by closing (the reader then
// drains what is left), the reader by abandoning (the writer's next Write
// fails).
class TByteQueue {
public:
    explicit TByteQueue(std::size_t capacity);

    // Waits for room; false once the reader abandoned the queue.
    bool Write(const std::uint8_t* data, std::size_t size);
    // Waits for data; 0 once the queue is closed and empty, or abandoned.
    std::size_t Read(std::uint8_t* out, std::size_t size);

    void Close();
    void Abandon();

private:
    std::mutex FLock;
    std::condition_variable FChanged;
    std::vector<std::uint8_t> FData;
    std::size_t FHead = 0;  // next byte to read
    std::size_t FCount = 0;
    bool FClosed = false;
    bool FAbandoned = false;
};
