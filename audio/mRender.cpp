#include "audio/mRender.h"

#include "audio/AudioEngine.h"
#include "audio/OfflineOutput.h"
#include "audio/SoundSystem.h"
#include "audio/WavFile.h"
#include "platform/Exception.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr std::uint64_t kRate = 44100;
// As much as an audio device asks for at a time, so that the engine sees
// the end as soon after it as on a device.
constexpr std::size_t kBlockFrames = 1024;

}  // namespace

double RenderToWav(const std::string& file, const std::string& target, std::optional<double> seconds,
                   const std::string& shownName) {
    auto output = std::make_unique<TOfflineOutput>();
    TOfflineOutput& offline = *output;
    TSoundSystem library(std::move(output));
    TAudioEngine engine(library, 0, nullptr);
    engine.SetVolume(100);
    engine.SetGlobalVolumes(100);
    engine.Play(file);
    if (engine.GetState() != esPlaying)
        throw Exception("Cannot play \"" + (shownName.empty() ? file : shownName) + "\": it opens neither as a stream nor as module music.");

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
