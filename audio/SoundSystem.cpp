// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "audio/SoundSystem.h"

#include "audio/AddressSource.h"
#include "audio/FileSource.h"
#include "audio/MediaInput.h"
#include "audio/ModuleSource.h"

#include <cmath>

namespace {

// Keeps channels and equalizer effects in two tables, under handles drawn from one counter, and
// passes settings on to the mixer and the output. Init opens the output on the mixer; until then
// nothing can be created, and 0 stands for failure. A new source is wrapped in a channel, given to
// the mixer and entered in the table, and later calls look it up there by handle. The mixer and
// the effects hold bare pointers to what the channel table owns, so both let go before a channel
// is destroyed.
constexpr std::uint64_t kBytesPerFrame = 4;
// Lengths and positions leave this class in bytes, though channels count frames: one second is
// 44,100 frames of 4 bytes, or 176,400 bytes.
constexpr float kBytesPerSecond = 44100.0f * kBytesPerFrame;

}  // namespace

TSoundSystem::TSoundSystem(std::unique_ptr<TSoundOutput> output) : FOutput(std::move(output)) {}

TSoundSystem::~TSoundSystem() {
    // Members are destroyed in reverse order, so the output would outlive the mixer it plays from;
    // closing it here comes first.
    Free();
}

bool TSoundSystem::Init(int device, int, std::uint32_t, TWindowHandle) {
    // A second call is refused and leaves the open output as it is; Free has to come in between.
    if (FInitialised) return false;
    FInitialised = FOutput->Open(device, FMixer);
    // Open leaves the output paused, so without this nothing would sound until Start.
    if (FInitialised) FOutput->SetRunning(true);
    return FInitialised;
}

bool TSoundSystem::Start() {
    if (!FInitialised) return false;
    FOutput->SetRunning(true);
    return true;
}

bool TSoundSystem::Stop() {
    if (!FInitialised) return false;
    FOutput->SetRunning(false);
    return true;
}

bool TSoundSystem::Free() {
    if (!FInitialised) return false;
    // The output is closed and the channels leave the mixer before the table destroys them; the
    // effects go first because their bands came from those channels.
    FOutput->Close();
    for (const auto& [handle, channel] : FChannels) FMixer.Remove(channel.get());
    FEffects.clear();
    FChannels.clear();
    // FLastHandle is not set back, so a handle from before Free does not name a channel made after
    // the next Init.
    FInitialised = false;
    return true;
}

const char* TSoundSystem::GetDeviceDescription(int device) {
    return FOutput->DeviceDescription(device);
}

// The output's own buffer is far shorter than any length asked for, which
// only shortens the delay before a change is heard.
bool TSoundSystem::SetBufferLength(float seconds) {
    // The length is checked but not kept: NaN, infinities, zero and negative values are refused,
    // and 0.5 is accepted without changing anything.
    return std::isfinite(seconds) && seconds > 0.0f;
}

TSoundHandle TSoundSystem::AddChannel(std::unique_ptr<TAudioSource> source, TChannelKind kind) {
    // A null source is the callers' way to pass on a failed opening, so they need no check of
    // their own.
    if (!source || !FInitialised) return 0;
    auto channel = std::make_unique<TMixerChannel>(std::move(source), kind);
    // When the mixer refuses, the local pointer destroys the channel together with its source.
    if (!FMixer.Add(channel.get())) return 0;
    // Counting up first makes the first handle 1 and keeps 0 free to mean failure.
    FChannels.emplace(++FLastHandle, std::move(channel));
    return FLastHandle;
}

TSoundHandle TSoundSystem::StreamCreateFile(bool memory, const char* file, std::uint64_t offset,
                                            std::uint64_t length, std::uint32_t) {
    // AddChannel checks this too, but only after the file would have been opened and its source
    // made.
    if (!FInitialised) return 0;
    return AddChannel(TFileSource::Open(TMediaInput::Open(memory, file, offset, length)), TChannelKind::Stream);
}

TSoundHandle TSoundSystem::MusicLoad(bool memory, const char* file, std::uint64_t offset, std::uint64_t length,
                                     std::uint32_t) {
    if (!FInitialised) return 0;
    const auto input = TMediaInput::Open(memory, file, offset, length);
    // Opening a module takes the input by reference, so a failed input has to be caught before it
    // is dereferenced.
    return input ? AddChannel(TModuleSource::Open(*input), TChannelKind::Music) : 0;
}

TSoundHandle TSoundSystem::StreamCreateURL(const char* url, std::uint32_t offset, std::uint32_t flags,
                                           const char* saveName) {
    if (!FInitialised || url == nullptr) return 0;
    return AddChannel(OpenAddressSource(url, offset, flags, saveName), TChannelKind::Stream);
}

TMixerChannel* TSoundSystem::Find(TSoundHandle channel) {
    const auto found = FChannels.find(channel);
    return found == FChannels.end() ? nullptr : found->second.get();
}

// A handle of the other kind counts as unknown: MusicPlay on a stream returns false, and
// StreamFree on a module does nothing.
TMixerChannel* TSoundSystem::Find(TSoundHandle channel, TChannelKind kind) {
    TMixerChannel* found = Find(channel);
    return found != nullptr && found->Kind() == kind ? found : nullptr;
}

bool TSoundSystem::Play(TMixerChannel* channel) {
    if (channel == nullptr) return false;
    channel->SetPlaying(true);
    return true;
}

bool TSoundSystem::StreamPlay(TSoundHandle channel, bool, std::uint32_t) {
    return Play(Find(channel, TChannelKind::Stream));
}

bool TSoundSystem::MusicPlay(TSoundHandle channel) {
    return Play(Find(channel, TChannelKind::Music));
}

void TSoundSystem::FreeChannel(TSoundHandle channel, TChannelKind kind) {
    TMixerChannel* found = Find(channel, kind);
    if (found == nullptr) return;
    // The mixer lets go first, as its audio thread may be using the channel. Effects follow, then
    // the channel itself: freeing channel 1 with effects 2 and 3 removes all three handles.
    FMixer.Remove(found);
    std::erase_if(FEffects, [channel](const auto& effect) { return effect.second.Channel == channel; });
    FChannels.erase(channel);
}

void TSoundSystem::StreamFree(TSoundHandle channel) {
    FreeChannel(channel, TChannelKind::Stream);
}

void TSoundSystem::MusicFree(TSoundHandle channel) {
    FreeChannel(channel, TChannelKind::Music);
}

std::uint64_t TSoundSystem::StreamGetLength(TSoundHandle channel) {
    const TMixerChannel* found = Find(channel, TChannelKind::Stream);
    return found == nullptr ? 0 : found->LengthFrames() * kBytesPerFrame;
}

// Without `playLength` the answer is the module's number of orders.
std::uint64_t TSoundSystem::MusicGetLength(TSoundHandle channel, bool playLength) {
    TMixerChannel* found = Find(channel, TChannelKind::Music);
    if (found == nullptr) return 0;
    // The cast holds because MusicLoad alone makes channels of kind Music, and it gives them a
    // TModuleSource.
    if (!playLength) return static_cast<TModuleSource&>(found->Source()).OrderCount();
    return found->LengthFrames() * kBytesPerFrame;
}

bool TSoundSystem::ChannelStop(TSoundHandle channel) {
    TMixerChannel* found = Find(channel);
    if (found == nullptr) return false;
    // The channel stays in the table and in the mixer, so its handle remains valid and can be
    // played again.
    found->SetPlaying(false);
    return true;
}

std::uint64_t TSoundSystem::ChannelGetPosition(TSoundHandle channel) {
    const TMixerChannel* found = Find(channel);
    return found == nullptr ? 0 : found->PositionFrames() * kBytesPerFrame;
}

float TSoundSystem::ChannelBytes2Seconds(TSoundHandle, std::uint64_t bytes) {
    // The handle is not needed, since all channels are counted in the same output format: 441,000
    // bytes are 2.5 seconds.
    return static_cast<float>(bytes) / kBytesPerSecond;
}

std::uint32_t TSoundSystem::ChannelGetLevel(TSoundHandle channel) {
    const TMixerChannel* found = Find(channel);
    // A channel that is not playing reports zero, whatever levels it last had.
    return found == nullptr || !found->Playing() ? 0 : found->Levels();
}

TSoundHandle TSoundSystem::ChannelSetFX(TSoundHandle channel, int effectType) {
    TMixerChannel* found = Find(channel);
    if (found == nullptr || effectType != kEqualizerEffect) return 0;
    // Each call adds one more band to the channel; a null band means it could take no more, and no
    // handle is used up.
    TEqualizerBand* band = found->AddBand();
    if (band == nullptr) return 0;
    // The channel's handle is kept so that FreeChannel can find the effects that must go with it.
    FEffects.emplace(++FLastHandle, TEffect{channel, band});
    return FLastHandle;
}

TEqualizerBand* TSoundSystem::FindBand(TSoundHandle effect) {
    const auto found = FEffects.find(effect);
    return found == FEffects.end() ? nullptr : found->second.Band;
}

bool TSoundSystem::FXGetParameters(TSoundHandle effect, TEqualizerParameters* parameters) {
    const TEqualizerBand* band = FindBand(effect);
    if (band == nullptr || parameters == nullptr) return false;
    *parameters = band->Parameters();
    return true;
}

bool TSoundSystem::FXSetParameters(TSoundHandle effect, const TEqualizerParameters* parameters) {
    TEqualizerBand* band = FindBand(effect);
    if (band == nullptr || parameters == nullptr) return false;
    band->SetParameters(*parameters);
    return true;
}

bool TSoundSystem::SetVolume(int volume) {
    // Values outside 0 to 100 are refused, not clamped, and the volume stays as it was.
    if (volume < 0 || volume > 100) return false;
    FMixer.SetVolume(volume);
    return true;
}

// Samples are not played here, so their volume has nothing to act on.
bool TSoundSystem::SetGlobalVolumes(int music, int, int stream) {
    FMixer.SetKindVolumes(music, stream);
    return true;
}

const char* TSoundSystem::StreamGetTags(TSoundHandle channel, int kind) {
    TMixerChannel* found = Find(channel, TChannelKind::Stream);
    return found == nullptr ? nullptr : found->Source().Tags(kind);
}

bool TSoundSystem::ChannelIsActive(TSoundHandle channel) {
    const TMixerChannel* found = Find(channel);
    return found != nullptr && found->Playing();
}
