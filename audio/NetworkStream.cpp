// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "audio/NetworkStream.h"

#include "audio/ByteQueue.h"
#include "audio/FrameRing.h"
#include "audio/IcyProtocol.h"
#include "audio/SoundLibrary.h"
#include "audio/StreamDecoder.h"

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <curl/curl.h>
#include <mutex>
#include <thread>

namespace {

using TClock = std::chrono::steady_clock;

// About four seconds of a 128 kbit/s stream before decoding, and two
// seconds of decoded frames after it.
constexpr std::size_t kQueueBytes = 64 * 1024;
constexpr std::size_t kRingFrames = 2 * 44100;
// Decoded ahead before the stream counts as open, so that playback does not
// start with a gap while the first data are still on the way.
constexpr std::size_t kPrebufferFrames = 44100 / 2;
constexpr auto kDecoderWait = std::chrono::milliseconds(5);
// The longest that Receive sleeps before it looks at the stall limit again.
constexpr long kPollMs = 100;

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

// Everything the threads of one stream share. The network thread runs Receive, whose libcurl
// callbacks split the body and put the audio into Bytes; the decoder thread runs Decode, which
// turns Bytes into Frames for Read. Both threads use this object by reference, so they must be
// joined before it is destroyed.
struct TNetworkStream::TState : TIcyDemuxer::TSink {
    ~TState() override {
        // The transfer leaves the multi handle before either is freed. The lists go after the easy
        // handle, because libcurl uses them without copying.
        if (Multi && Easy) curl_multi_remove_handle(Multi, Easy);
        if (Easy) curl_easy_cleanup(Easy);
        if (Multi) curl_multi_cleanup(Multi);
        curl_slist_free_all(Aliases);
        curl_slist_free_all(RequestHeaders);
        if (SaveFile) std::fclose(SaveFile);
    }

    bool Configure(const std::string& address);
    void Receive();
    void Decode();
    void Cancel();

    static size_t OnHeader(char* data, size_t size, size_t count, void* state);
    static size_t OnBody(char* data, size_t size, size_t count, void* state);
    void Audio(const std::uint8_t* data, std::size_t size) override;
    void Metadata(std::string text) override;

    TNetworkStreamOptions Options;
    CURLM* Multi = nullptr;
    CURL* Easy = nullptr;
    curl_slist* Aliases = nullptr;
    curl_slist* RequestHeaders = nullptr;
    std::FILE* SaveFile = nullptr;

    TByteQueue Bytes{kQueueBytes};
    TFrameRing Frames{kRingFrames};
    std::atomic<bool> Cancelled{false};
    std::atomic<bool> DecoderDone{false};

    // The opener waits for the decoder to start and fill the prebuffer, or
    // to give up.
    std::mutex ReadyLock;
    std::condition_variable ReadyChanged;
    bool Ready = false;
    // Only the decoder thread writes this, so that thread may test it without the lock; setting it
    // takes ReadyLock for the opener's sake.
    bool Prebuffered = false;
    bool Finished = false;

    // The network thread's own.
    TIcyHeaderTags HeaderLines;
    // Null until the first body bytes arrive, because the header decides its interval.
    std::unique_ptr<TIcyDemuxer> Demuxer;
    bool Refused = false;  // the decoder stopped taking bytes
    // Starts at construction, so time spent connecting counts toward the stall limit too.
    TClock::time_point LastActivity = TClock::now();

    // Read by the user-interface thread while the network thread writes.
    std::mutex TagLock;
    std::string HeaderBlock;
    std::string LatestMetadata;
    // Copies that Tags returns pointers into, so that the network thread can replace the originals
    // while the caller still reads.
    std::string HeaderCopy;
    std::string MetadataCopy;

    std::thread Network;
    std::thread Decoder;
};

bool TNetworkStream::TState::Configure(const std::string& address) {
    Multi = curl_multi_init();
    Easy = curl_easy_init();
    if (!Multi || !Easy) return false;
    // SHOUTcast answers "ICY 200 OK" in place of an HTTP status line.
    Aliases = curl_slist_append(nullptr, "ICY 200");
    if (Options.Metadata) RequestHeaders = curl_slist_append(nullptr, "Icy-MetaData: 1");
    // The chain stops at the first option libcurl refuses. FAILONERROR makes a status such as 404
    // fail the transfer, so that an error page is not decoded as audio; NOSIGNAL is needed because
    // the transfer runs on a thread of its own.
    const bool configured =
        curl_easy_setopt(Easy, CURLOPT_URL, address.c_str()) == CURLE_OK &&
        curl_easy_setopt(Easy, CURLOPT_PROTOCOLS_STR, "http,https,ftp") == CURLE_OK &&
        curl_easy_setopt(Easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK &&
        curl_easy_setopt(Easy, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK &&
        curl_easy_setopt(Easy, CURLOPT_MAXREDIRS, 5L) == CURLE_OK &&
        curl_easy_setopt(Easy, CURLOPT_CONNECTTIMEOUT_MS, long(Options.OpenTimeout.count())) == CURLE_OK &&
        curl_easy_setopt(Easy, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
        curl_easy_setopt(Easy, CURLOPT_FAILONERROR, 1L) == CURLE_OK &&
        curl_easy_setopt(Easy, CURLOPT_USERAGENT, "Tarnwick") == CURLE_OK &&
        curl_easy_setopt(Easy, CURLOPT_HTTP200ALIASES, Aliases) == CURLE_OK &&
        curl_easy_setopt(Easy, CURLOPT_HTTPHEADER, RequestHeaders) == CURLE_OK &&
        curl_easy_setopt(Easy, CURLOPT_HEADERFUNCTION, OnHeader) == CURLE_OK &&
        curl_easy_setopt(Easy, CURLOPT_HEADERDATA, this) == CURLE_OK &&
        curl_easy_setopt(Easy, CURLOPT_WRITEFUNCTION, OnBody) == CURLE_OK &&
        curl_easy_setopt(Easy, CURLOPT_WRITEDATA, this) == CURLE_OK;
    return configured && curl_multi_add_handle(Multi, Easy) == CURLM_OK;
}

size_t TNetworkStream::TState::OnHeader(char* data, size_t size, size_t count, void* state) {
    TState& self = *static_cast<TState*>(state);
    const std::string_view line(data, size * count);
    self.LastActivity = TClock::now();
    // Each response of a redirection brings a header of its own.
    if (StartsWith(line, "HTTP/") || StartsWith(line, "ICY ")) self.HeaderLines.Clear();
    // A count other than the line's size makes libcurl abort the transfer, which is how a broken
    // metadata interval ends the stream.
    return self.HeaderLines.AddLine(line) ? line.size() : 0;
}

size_t TNetworkStream::TState::OnBody(char* data, size_t size, size_t count, void* state) {
    TState& self = *static_cast<TState*>(state);
    const std::size_t bytes = size * count;
    if (!self.Demuxer) {
        self.Demuxer = std::make_unique<TIcyDemuxer>(self.HeaderLines.MetaInterval());
        // This lock must be released before Feed below, which can call Metadata on this same
        // thread; that takes TagLock again, and a std::mutex cannot be locked twice.
        std::lock_guard lock(self.TagLock);
        self.HeaderBlock = self.HeaderLines.Block();
    }
    const bool intact = self.Demuxer->Feed(reinterpret_cast<const std::uint8_t*>(data), bytes, self);
    // Taken after Feed, so that time spent handing bytes to the queue does not count as a stalled
    // server.
    self.LastActivity = TClock::now();
    return intact && !self.Refused && !self.Cancelled ? bytes : 0;
}

void TNetworkStream::TState::Audio(const std::uint8_t* data, std::size_t size) {
    if (Refused) return;
    // The saved file gets the audio without the metadata blocks, including the piece that the
    // queue then refuses.
    if (SaveFile) std::fwrite(data, 1, size, SaveFile);
    Refused = !Bytes.Write(data, size);
}

void TNetworkStream::TState::Metadata(std::string text) {
    std::lock_guard lock(TagLock);
    LatestMetadata = std::move(text);
}

void TNetworkStream::TState::Receive() {
    int running = 1;
    while (!Cancelled && running) {
        if (curl_multi_perform(Multi, &running) != CURLM_OK) break;
        // Checked after curl_multi_perform, whose callbacks have by then recorded any data that
        // came in.
        if (TClock::now() - LastActivity > Options.StallTimeout) break;
        if (running) curl_multi_poll(Multi, nullptr, 0, kPollMs, nullptr);
    }
    if (SaveFile) std::fflush(SaveFile);
    // Every way out of the loop leads here, so the decoder learns that no more bytes will come
    // whether the transfer ended, failed, stalled or was cancelled.
    Bytes.Close();
}

void TNetworkStream::TState::Decode() {
    // The three callbacks supply bytes, take decoded frames, and report that decoding has started.
    // Returning false from the second asks the decoder to stop.
    DecodeStream([this](std::uint8_t* out, std::size_t size) { return Bytes.Read(out, size); },
                 [this](const std::int16_t* frames, std::size_t count) {
                     // The reader drains the ring in real time; wait for it.
                     while (count > 0 && !Cancelled) {
                         const std::size_t written = Frames.Write(frames, count);
                         // The ring may take only a part: if 1,000 of 1,152 frames fit, the
                         // pointer moves 2,000 samples and 152 frames remain for the next try.
                         frames += written * 2;
                         count -= written;
                         if (count > 0) std::this_thread::sleep_for(kDecoderWait);
                     }
                     if (!Prebuffered && Frames.Available() >= kPrebufferFrames) {
                         std::lock_guard lock(ReadyLock);
                         Prebuffered = true;
                         ReadyChanged.notify_all();
                     }
                     return !Cancelled;
                 },
                 [this] {
                     std::lock_guard lock(ReadyLock);
                     Ready = true;
                     ReadyChanged.notify_all();
                 });
    // Nobody reads the queue from here on, so the network thread must not go on filling it.
    Bytes.Abandon();
    // Set after the last frame is in the ring; Ended relies on this order.
    DecoderDone = true;
    std::lock_guard lock(ReadyLock);
    // Wakes the opener also when the stream failed or was too short to fill the prebuffer.
    Finished = true;
    ReadyChanged.notify_all();
}

void TNetworkStream::TState::Cancel() {
    // The flag is set before the threads are woken, so that they find it when they look. Without
    // the wakeup the network thread could sleep on for up to kPollMs.
    Cancelled = true;
    Bytes.Abandon();
    if (Multi) curl_multi_wakeup(Multi);
}

std::unique_ptr<TNetworkStream> TNetworkStream::Open(const std::string& address,
                                                     const TNetworkStreamOptions& options) {
    static std::once_flag curlReady;
    std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    auto state = std::make_unique<TState>();
    state->Options = options;
    if (!options.SaveName.empty() && !(state->SaveFile = std::fopen(options.SaveName.c_str(), "wb")))
        return nullptr;
    if (!state->Configure(address)) return nullptr;
    // The stream owns the state before any thread starts, so each later return of null runs the
    // destructor, which stops and joins them.
    std::unique_ptr<TNetworkStream> stream(new TNetworkStream(std::move(state)));
    TState& s = *stream->FState;
    s.Network = std::thread([&s] { s.Receive(); });
    s.Decoder = std::thread([&s] { s.Decode(); });
    // Declared after `stream` and so destroyed before it: on failure the lock is free when the
    // destructor joins the decoder thread, which needs it to finish.
    std::unique_lock lock(s.ReadyLock);
    s.ReadyChanged.wait_for(lock, options.OpenTimeout, [&s] { return s.Prebuffered || s.Finished; });
    // Ready alone decides. A stream that started decoding but has not filled the prebuffer in
    // time, or has already ended, still opens.
    if (!s.Ready) return nullptr;
    return stream;
}

TNetworkStream::TNetworkStream(std::unique_ptr<TState> state) : FState(std::move(state)) {}

TNetworkStream::~TNetworkStream() {
    // Must come before the joins, or they would wait for as long as the server keeps sending.
    FState->Cancel();
    if (FState->Network.joinable()) FState->Network.join();
    if (FState->Decoder.joinable()) FState->Decoder.join();
}

std::size_t TNetworkStream::Read(std::int16_t* out, std::size_t frames) {
    // A short count may just mean that the network is behind; only Ended tells that the stream is
    // over.
    return FState->Frames.Read(out, frames);
}

bool TNetworkStream::Ended() const {
    // DecoderDone is read first. In the other order, the decoder could add its last frames between
    // an empty ring and the flag, and they would be lost.
    return FState->DecoderDone && FState->Frames.Available() == 0;
}

const char* TNetworkStream::Tags(int kind) {
    std::lock_guard lock(FState->TagLock);
    if (kind == kIcyHeaderTags) {
        // The pointer returned stays valid until the next call for the same kind, which overwrites
        // the copy.
        FState->HeaderCopy = FState->HeaderBlock;
        return FState->HeaderCopy.empty() ? nullptr : FState->HeaderCopy.c_str();
    }
    if (kind == kStreamMetaTags) {
        FState->MetadataCopy = FState->LatestMetadata;
        return FState->MetadataCopy.empty() ? nullptr : FState->MetadataCopy.c_str();
    }
    return nullptr;
}
