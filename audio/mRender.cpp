#include "audio/mRender.h"

#include "audio/AudioEngine.h"
#include "audio/OfflineOutput.h"
#include "audio/SoundSystem.h"
#include "audio/WavFile.h"
#include "platform/Exception.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

namespace {

constexpr std::uint64_t kRate = 44100;
// As much as an audio device asks for at a time, so that the engine sees
// the end as soon after it as on a device.
constexpr std::size_t kBlockFrames = 1024;
constexpr std::uint64_t kBytesPerFrame = 4;
// A live stream that gives nothing for this long counts as ended, as the
// network stream itself does with a silent server.
constexpr auto kStallTimeout = std::chrono::seconds(10);

// As the engine tells an internet address from a file, and HTTPS as well,
// which the engine's own test leaves to the file branch.
bool IsAddress(const std::string& name) {
    std::string start = name.substr(0, 8);
    std::transform(start.begin(), start.end(), start.begin(), [](unsigned char c) { return std::tolower(c); });
    return start.rfind("http://", 0) == 0 || start == "https://" || start.rfind("ftp://", 0) == 0;
}

// Pulls `wanted` frames of a file, silence after its end; when unbounded,
// up to where the engine finds the end.
std::uint64_t RenderFile(TAudioEngine& engine, TOfflineOutput& offline, TWavFileWriter& writer,
                         std::uint64_t wanted) {
    std::vector<std::int16_t> block(2 * kBlockFrames);
    std::uint64_t written = 0;
    while (written < wanted) {
        const auto frames = static_cast<std::size_t>(std::min<std::uint64_t>(kBlockFrames, wanted - written));
        offline.Render(block.data(), frames);
        writer.Append(block.data(), frames);
        written += frames;
        if (wanted != UINT64_MAX) continue;
        engine.CheckEnd();
        if (engine.GetState() == esEnded) break;
    }
    return written;
}

}  // namespace

std::uint64_t PlayLive(TSoundSystem& library, TSoundHandle channel, TOfflineOutput& offline, std::uint64_t wanted,
                       const TFrameSink& sink) {
    using TClock = std::chrono::steady_clock;
    std::vector<std::int16_t> block(2 * kBlockFrames);
    std::uint64_t played = 0;
    auto lastData = TClock::now();
    while (played < wanted) {
        const auto frames = static_cast<std::size_t>(std::min<std::uint64_t>(kBlockFrames, wanted - played));
        const std::uint64_t before = library.ChannelGetPosition(channel);
        offline.Render(block.data(), frames);
        // The mixer fills what the channel could not give with silence after
        // its frames; only the channel's own frames count.
        const auto got = static_cast<std::size_t>((library.ChannelGetPosition(channel) - before) / kBytesPerFrame);
        sink(block.data(), got);
        played += got;
        if (got > 0) {
            lastData = TClock::now();
            continue;
        }
        if (!library.ChannelIsActive(channel) || TClock::now() - lastData > kStallTimeout) break;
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
    if (IsAddress(file)) {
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
    const std::uint64_t written = IsAddress(file) ? PlayLive(library, engine.GetChannel(), offline, wanted, append)
                                                  : RenderFile(engine, offline, writer, wanted);
    engine.Stop();
    writer.Commit();
    return double(written) / kRate;
}
