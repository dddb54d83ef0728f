#include "audio/mRender.h"

#include "audio/AudioEngine.h"
#include "audio/OfflineOutput.h"
#include "audio/SoundSystem.h"
#include "audio/WavFile.h"
#include "platform/Exception.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

namespace {

constexpr std::uint64_t kRate = 44100;
// As much as an audio device asks for at a time, so that the engine sees
// the end as soon after it as on a device.
constexpr std::size_t kBlockFrames = 1024;

// As the engine tells an internet address from a file.
bool IsAddress(const std::string& name) {
    std::string start = name.substr(0, 7);
    std::transform(start.begin(), start.end(), start.begin(), [](unsigned char c) { return std::tolower(c); });
    return start == "http://" || start.rfind("ftp://", 0) == 0;
}

}  // namespace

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
    const std::uint64_t wanted = seconds ? static_cast<std::uint64_t>(std::llround(*seconds * kRate)) : UINT64_MAX;
    std::vector<std::int16_t> block(2 * kBlockFrames);
    std::uint64_t written = 0;
    while (written < wanted) {
        const auto frames = static_cast<std::size_t>(std::min<std::uint64_t>(kBlockFrames, wanted - written));
        offline.Render(block.data(), frames);
        writer.Append(block.data(), frames);
        written += frames;
        if (seconds) continue;
        engine.CheckEnd();
        if (engine.GetState() == esEnded) break;
    }
    engine.Stop();
    writer.Commit();
    return double(written) / kRate;
}
