// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "audio/AudioSource.h"

#include <chrono>
#include <memory>
#include <string>

struct TNetworkStreamOptions {
    bool Metadata = false;  // ask the server for in-stream metadata
    std::string SaveName;   // when not empty, receives the audio bytes as received
    // How long opening may take, and how long the server may send nothing
    // before the stream ends.
    std::chrono::milliseconds OpenTimeout{10000};
    std::chrono::milliseconds StallTimeout{10000};
};

// An MP3 or Ogg Vorbis stream read from an HTTP, HTTPS or FTP address, as
// radio servers send it. The transfer and the decoding run on threads of
// their own; between them and the reader sit bounded buffers of a few
// seconds, so a stream takes the same memory however long it plays. Its
// length is unknown (0): it ends when the server closes, breaks the
// protocol or stalls.
class TNetworkStream final : public TAudioSource {
public:
    // Returns once the response header has arrived and decoding has started
    // (with half a second decoded ahead, or all of a shorter stream); null when the address cannot be opened, answers no MP3 or Vorbis
    // data, or the open timeout passes first.
    static std::unique_ptr<TNetworkStream> Open(const std::string& address, const TNetworkStreamOptions& options);
    ~TNetworkStream() override;

    std::size_t Read(std::int16_t* out, std::size_t frames) override;
    bool Ended() const override;
    std::uint64_t LengthFrames() const override { return 0; }
    // The `icy-` header lines, and the latest in-stream metadata text.
    const char* Tags(int kind) override;

    struct TState;

private:
    explicit TNetworkStream(std::unique_ptr<TState> state);

    std::unique_ptr<TState> FState;
};
