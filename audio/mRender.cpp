// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "audio/mRender.h"

#include "audio/AudioEngine.h"
#include "audio/OfflineOutput.h"
#include "audio/PlayListClass.h"
#include "audio/SoundSystem.h"
#include "audio/WavFile.h"
#include "platform/Exception.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

namespace {

constexpr std::uint64_t kRate = 44100;
// As much as an audio device asks for at a time.
constexpr std::size_t kBlockFrames = 1024;
// A live stream that gives nothing for this long counts as ended, as the
// network stream itself does with a silent server.
constexpr auto kStallTimeout = std::chrono::seconds(10);

void AppendSilence(TWavFileWriter& writer, std::uint64_t frames) {
    const std::vector<std::int16_t> silence(2 * kBlockFrames, 0);
    for (std::uint64_t done = 0; done < frames;) {
        const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(kBlockFrames, frames - done));
        writer.Append(silence.data(), count);
        done += count;
    }
}

}  // namespace

std::uint64_t PlayChannel(TSoundSystem& library, TSoundHandle channel, TOfflineOutput& offline, std::uint64_t wanted,
                          const TFrameSink& sink) {
    using TClock = std::chrono::steady_clock;
    std::vector<std::int16_t> block(2 * kBlockFrames);
    std::uint64_t played = 0;
    auto lastData = TClock::now();
    while (played < wanted) {
        const auto frames = static_cast<std::size_t>(std::min<std::uint64_t>(kBlockFrames, wanted - played));
        // The mixer fills what the channel could not give with silence after
        // its frames; only the channel's own frames count.
        const std::size_t got = offline.Render(block.data(), frames);
        sink(block.data(), got);
        played += got;
        if (!library.ChannelIsActive(channel)) break;
        if (got > 0) {
            lastData = TClock::now();
            continue;
        }
        if (TClock::now() - lastData > kStallTimeout) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return played;
}

double RenderToWav(const std::string& file, const std::string& target, std::optional<double> seconds,
                   const std::string& shownName) {
    auto output = std::make_unique<TOfflineOutput>();
    TOfflineOutput& offline = *output;
    TSoundSystem library(std::move(output));
    TAudioEngine engine(library, 0, nullptr);
    engine.SetVolume(100);
    engine.SetGlobalVolumes(100);
    const std::string shown = shownName.empty() ? file : shownName;
    const bool address = IsInternetAddress(file);
    if (address) {
        // A live stream never ends, so it is only ever rendered for a given time.
        if (!seconds) throw Exception("Cannot play \"" + shown + "\" to its end: an internet stream needs --seconds.");
        if (!engine.PlayUrl(file)) throw Exception("Cannot play \"" + shown + "\": the stream does not open.");
    } else {
        engine.Play(file);
        if (engine.GetState() != esPlaying)
            throw Exception("Cannot play \"" + shown + "\": it opens neither as a stream nor as module music.");
    }

    TWavFileWriter writer(target);
    const TFrameSink append = [&writer](const std::int16_t* frames, std::size_t count) { writer.Append(frames, count); };
    const std::uint64_t wanted = seconds ? static_cast<std::uint64_t>(std::llround(*seconds * kRate)) : UINT64_MAX;
    std::uint64_t written = PlayChannel(library, engine.GetChannel(), offline, wanted, append);
    // A file played for a given time goes on in silence after its end; a
    // live stream is written only as it arrived.
    if (seconds && !address) {
        AppendSilence(writer, wanted - written);
        written = wanted;
    }
    engine.Stop();
    writer.Commit();
    return double(written) / kRate;
}
