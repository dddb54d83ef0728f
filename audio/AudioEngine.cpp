// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "audio/AudioEngine.h"

#include "audio/PlayListClass.h"
#include "platform/TextCodec.h"
#include "umod/mEntryNames.h"

#include <algorithm>
#include <climits>

namespace {

// Plays one file or internet stream at a time through the sound library and reads the titles that
// streams send. Play replaces the current channel, and position, levels, equalizer and end check
// all act on that one handle. CheckEnd compares the position with the length noted when playing
// began and moves the state to esEnded. Stream tags are gathered as lines of text, which the small
// helpers search and cut.
constexpr int kEndTimerInterval = 1;
constexpr int kStartBufferMs = 500;
constexpr int kEndMarginMs = 50;
constexpr std::size_t kHeaderTagBytes = 400;

// Compared with the whole extension, so the leading dot belongs to each entry. FileFilter lists
// the same formats and has to change along with this list.
const char* const kPlayableExtensions[] = {".MP1", ".MP2", ".MP3", ".WAV", ".OGG", ".MOD",
                                           ".S3M", ".IT",  ".UMX", ".MO3", ".MTM", ".XM"};

bool ContainsText(const std::string& text, const std::string& part) {
    return LowerAscii(text).find(LowerAscii(part)) != std::string::npos;
}

// The texts of an ICY header block, each ending with a zero byte and the
// block with an empty one; never more than its first 400 bytes.
std::vector<std::string> HeaderLines(const char* block) {
    std::vector<std::string> lines;
    if (!block) return lines;
    std::size_t at = 0;
    while (at < kHeaderTagBytes && block[at] != '\0') {
        const std::size_t start = at;
        while (at < kHeaderTagBytes && block[at] != '\0') ++at;
        lines.emplace_back(block + start, at - start);
        // Steps over the zero byte that ended this text. A second zero right behind it ends the
        // loop, so "a", 0, "bc", 0, 0 gives two lines.
        ++at;
    }
    return lines;
}

// Searches from the back, so the latest of several matching lines wins. The key may stand anywhere
// in the line, in either case. The result points into `lines` and is valid only while that vector
// is unchanged.
const std::string* LastLineWith(const std::vector<std::string>& lines, const std::string& key) {
    const auto found = std::find_if(lines.rbegin(), lines.rend(), [&](const std::string& line) { return ContainsText(line, key); });
    return found == lines.rend() ? nullptr : &*found;
}

// Cuts at the first colon only, so "icy-br:128" gives "128" and a value with colons of its own
// stays whole. A line without a colon is returned as it is.
std::string ValueOf(const std::string& line) {
    const std::size_t colon = line.find(':');
    return colon == std::string::npos ? line : line.substr(colon + 1);
}

std::string Lookup(const std::vector<std::string>& lines, const std::string& key) {
    const std::string* line = LastLineWith(lines, key);
    return line ? ValueOf(*line) : std::string();
}

// Text with fewer than two apostrophes gives an empty string.
std::string BetweenApostrophes(const std::string& text) {
    const std::size_t first = text.find('\'');
    const std::size_t second = first == std::string::npos ? first : text.find('\'', first + 1);
    return second == std::string::npos ? std::string() : text.substr(first + 1, second - first - 1);
}

std::string Notices(const std::vector<std::string>& lines) {
    std::string notices;
    // Counts up until a number is missing: with notices 1 and 3 but no 2, only the first is taken.
    // A line naming Winamp is left out but does not end the count.
    for (int n = 1;; ++n) {
        const std::string* line = LastLineWith(lines, "icy-notice" + std::to_string(n));
        if (!line) break;
        if (!ContainsText(*line, "Winamp")) notices += ValueOf(*line) + " ";
    }
    return notices;
}

std::string TitleUrl(const std::vector<std::string>& lines) {
    const std::string* line = LastLineWith(lines, "StreamUrl");
    if (!line) return {};
    // One metadata line can hold both texts, as in StreamTitle='A';StreamUrl='B';. Searching from
    // StreamUrl onwards gives B, where the whole line would give A.
    const std::size_t exact = line->find("StreamUrl");
    return BetweenApostrophes(exact == std::string::npos ? *line : line->substr(exact));
}

}  // namespace

TAudioEngine::TAudioEngine(TSoundLibrary& library, TWindowHandle windowHandle, TEngineTimerFactory* timers)
    : Library(library), WindowHandle(windowHandle) {
    InitDevice(Device);
    // The first null description ends the list, so an index in Devices is also the library's
    // device number.
    for (int device = 0;; ++device) {
        const char* description = Library.GetDeviceDescription(device);
        if (!description) break;
        Devices.emplace_back(description);
    }
    SetBufferLength(kStartBufferMs);
    // Without a timer factory nothing here calls CheckEnd on its own.
    if (timers) EndTimer = timers->StartTimer(kEndTimerInterval, [this] { CheckEnd(); });
}

TAudioEngine::~TAudioEngine() {
    // The timer's callback uses this object, so the timer goes before the other members are
    // destroyed.
    EndTimer.reset();
}

void TAudioEngine::InitDevice(int device) {
    Stop();
    Library.Stop();
    Library.Free();
    Library.Init(device, OutputRate, 0, WindowHandle);
    Library.Start();
}

void TAudioEngine::SetBufferLength(int milliseconds) {
    // The library takes seconds: 500 becomes 0.5, and 100 is first raised to 150 and becomes 0.15.
    Library.SetBufferLength(static_cast<float>(std::clamp(milliseconds, 150, 2000)) / 1000.0f);
}

void TAudioEngine::FreeChannel() {
    // The engine does not record whether the handle is a module or a stream, so it is offered to
    // both calls.
    Library.MusicFree(Channel);
    Library.StreamFree(Channel);
}

void TAudioEngine::Play(const std::string& fileName) {
    CurrentFile = fileName;
    if (IsInternetAddress(fileName)) {
        PlayUrl(fileName);
        return;
    }
    FreeChannel();
    Channel = Library.StreamCreateFile(false, fileName.c_str(), 0, 0, kStreamEffectsFlag);
    const bool music = Channel == 0;
    // A zero handle means the file did not open as a stream, so it is tried as a tracker module.
    // From here `music` picks the matching calls for playing and length.
    if (music) Channel = Library.MusicLoad(false, fileName.c_str(), 0, 0, kMusicEffectsFlag);
    if (Channel == 0) return;
    // Effects belong to a channel, so each new one needs its own set before ApplyEqualizer can
    // give it the stored gains.
    CreateEqualizer();
    ApplyEqualizer();
    if (music) {
        Library.MusicPlay(Channel);
        LengthBytes = Library.MusicGetLength(Channel, true);
    } else {
        Library.StreamPlay(Channel, false, 0);
        LengthBytes = Library.StreamGetLength(Channel);
    }
    State = esPlaying;
}

bool TAudioEngine::PlayUrl(const std::string& address) {
    CurrentFile = address;
    FreeChannel();
    Channel = Library.StreamCreateURL(address.c_str(), 0, kStreamMetadataFlag, UrlSaveName.c_str());
    bool started = Channel != 0;
    if (!Library.StreamPlay(Channel, false, 0)) started = false;
    LengthBytes = Library.StreamGetLength(Channel);
    State = esPlaying;
    return started;
}

void TAudioEngine::Stop() {
    Library.ChannelStop(Channel);
    State = esStopped;
}

int TAudioEngine::Milliseconds(std::uint64_t bytes) {
    // Multiplied as a 32-bit float, so that a position the library reports
    // as 9.95 seconds counts as 9950 ms.
    const float milliseconds = Library.ChannelBytes2Seconds(Channel, bytes) * 1000.0f;
    // Written as a negated test so that NaN, as well as zero and negative values, gives 0. The
    // next line keeps the cast within the range of int.
    if (!(milliseconds > 0.0f)) return 0;
    return milliseconds >= static_cast<float>(INT_MAX) ? INT_MAX : static_cast<int>(milliseconds);
}

int TAudioEngine::PositionMs() {
    return Milliseconds(Library.ChannelGetPosition(Channel));
}

int TAudioEngine::LengthMs() {
    return Milliseconds(LengthBytes);
}

void TAudioEngine::CheckEnd() {
    // A file of 10000 ms counts as ended from 9950 ms on. Internet addresses are left out, since a
    // live stream has no end to reach.
    if (PositionMs() >= LengthMs() - kEndMarginMs && State != esStopped && !IsInternetAddress(GetCurrentFile())) {
        Stop();
        // Has to follow Stop, which sets esStopped.
        State = esEnded;
    }
}

void TAudioEngine::SetVolume(int volume) {
    Library.SetVolume(volume);
}

void TAudioEngine::SetGlobalVolumes(int volume) {
    Library.SetGlobalVolumes(volume, volume, volume);
}

std::pair<std::uint16_t, std::uint16_t> TAudioEngine::GetLevels() {
    const std::uint32_t word = Library.ChannelGetLevel(Channel);
    // The low half comes first: 0x00020001 gives {1, 2}.
    return {static_cast<std::uint16_t>(word & 0xFFFF), static_cast<std::uint16_t>(word >> 16)};
}

bool TAudioEngine::IsSupportedFile(const std::string& fileName) {
    const std::string extension = ExtensionOf(fileName);
    return std::any_of(std::begin(kPlayableExtensions), std::end(kPlayableExtensions),
                       [&](const char* playable) { return SameTextAscii(extension, playable); });
}

std::string TAudioEngine::GetTitle(const std::string& fileName) {
    if (!IsInternetAddress(TrimControls(fileName))) return TitleOfFile(fileName);
    // For the address already playing, the empty string makes GetStreamTags read the open channel
    // instead of connecting a second time.
    const TStreamTags tags = GetStreamTags(fileName == CurrentFile ? std::string() : fileName);
    return tags.Name.empty() ? "Unknown Host" : tags.Name + " " + tags.Url + " - " + tags.Title;
}

TStreamTags TAudioEngine::GetStreamTags(const std::string& address) {
    const TSoundHandle stream =
        address.empty() ? Channel : Library.StreamCreateURL(address.c_str(), 0, kStreamMetadataFlag, nullptr);
    if (stream == 0) return {};
    std::vector<std::string> lines = HeaderLines(Library.StreamGetTags(stream, kIcyHeaderTags));
    const char* metadata = Library.StreamGetTags(stream, kStreamMetaTags);
    // Added last, so that LastLineWith prefers the metadata to a header line with the same key.
    lines.emplace_back(metadata ? metadata : "");
    TStreamTags tags;
    tags.Name = Lookup(lines, "icy-name");
    tags.Genre = Lookup(lines, "icy-genre");
    tags.Url = Lookup(lines, "icy-url");
    tags.Bitrate = Lookup(lines, "icy-br");
    tags.Notices = Notices(lines);
    const std::string* titleLine = LastLineWith(lines, "StreamTitle");
    tags.Title = titleLine ? BetweenApostrophes(*titleLine) : std::string();
    tags.TitleUrl = TitleUrl(lines);
    // Frees only a stream opened here, never the playing channel, and only after the tags have
    // been copied into strings.
    if (!address.empty()) Library.StreamFree(stream);
    return tags;
}

void TAudioEngine::CreateEqualizer() {
    for (std::size_t band = 0; band < EqEffects.size(); ++band) {
        EqEffects[band] = Library.ChannelSetFX(Channel, kEqualizerEffect);
        const TEqualizerParameters parameters{static_cast<float>(EqCentres[band]), 3.0f, 0.0f};
        Library.FXSetParameters(EqEffects[band], &parameters);
    }
}

void TAudioEngine::ApplyEqualizer() {
    SetEqualizer(EqGains);
}

void TAudioEngine::SetEqualizer(const std::array<int, 10>& gains) {
    EqGains = gains;
    for (std::size_t band = 0; band < EqEffects.size(); ++band) {
        TEqualizerParameters parameters{};
        // Reads the band's present values first, so that only the gain changes and the centre set
        // by CreateEqualizer stays.
        Library.FXGetParameters(EqEffects[band], &parameters);
        parameters.Gain = static_cast<float>(gains[band]);
        Library.FXSetParameters(EqEffects[band], &parameters);
    }
}

std::string TAudioEngine::FileFilter() const {
    // Labels and pattern lists alternate between the bars, three pairs in all; semicolons part the
    // patterns within a list.
    return "mp1/mp2/mp3/wav/ogg/mod/s3m/it/umx/mo3/mtm/xm|"
           "*.mp1;*.mp2;*.mp3;*.wav;*.ogg;*.mod;*.s3m;*.it;*.umx;*.mo3;*.mtm;*.xm|"
           "Streams (mp1/mp2/mp3/wav/ogg)|*.mp1;*.mp2;*.mp3;*.wav;*.ogg|"
           "Trackers (mod/s3m/it/umx/mo3/mtm/xm)|*.mod;*.s3m;*.it;*.umx;*.mo3;*.mtm;*.xm";
}
