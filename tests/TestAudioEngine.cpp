// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TestHelpers.h"
#include "audio/AudioObject.h"
#include "fixtures/RecordingSoundLibrary.h"

#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace std::string_literals;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace {

// Comes back as the last argument of the recorded Init call.
constexpr TWindowHandle kWindow = 77;

// The engine runs against a library that records each call as text and timers that fire only on
// TickAll, so tests compare call lists and decide themselves when the end check runs. A test sets
// handles, lengths, positions and tags on Sound, acts on the engine, then reads the calls and the
// state.
class AudioEngine : public ::testing::Test {
protected:
    // Made on first use, so a test can prepare Sound before the constructor queries it. Later
    // calls return the same engine.
    TAudioObject& Engine() {
        if (!FEngine) FEngine = std::make_unique<TAudioObject>(Sound, kWindow, &Timers);
        return *FEngine;
    }
    // The engine, made, with the calls of its construction forgotten.
    TAudioObject& Started() {
        // An existing engine is kept with its state, so calling this again only empties the call
        // list.
        Engine();
        Sound.Calls.clear();
        return *FEngine;
    }

    TRecordingSoundLibrary Sound;
    TManualTimers Timers;
    // Declared last and so destroyed first, while the Sound and Timers it was given still exist.
    std::unique_ptr<TAudioObject> FEngine;
};

TEST_F(AudioEngine, ConstructionInitialisesTheDefaultDeviceAndStartsTheEndTimer) {
    Sound.DeviceDescriptions = {"Speakers", "Headphones"};
    // Engine rather than Started, because the calls made during construction are what is checked.
    // With two devices described, the query for index 2 finds none and ends the list.
    Engine();
    EXPECT_THAT(Sound.Calls, ElementsAre("ChannelStop(0)", "Stop()", "Free()", "Init(-1, 44100, 0, 77)", "Start()",
                                         "GetDeviceDescription(0)", "GetDeviceDescription(1)",
                                         "GetDeviceDescription(2)", "SetBufferLength(0.5)"));
    EXPECT_THAT(Engine().GetDevices(), ElementsAre("Speakers", "Headphones"));
    EXPECT_EQ(Engine().GetState(), esStopped);
    ASSERT_EQ(Timers.Timers().size(), 1u);
    EXPECT_EQ(Timers.Timers()[0]->Interval, 1);
    // Destroying the engine must stop its timer. The timer is looked at afterwards, so Timers has
    // to keep it beyond the engine's life.
    FEngine.reset();
    EXPECT_FALSE(Timers.Timers()[0]->Running);
}

// One name to play, with the handles the library will return for it. A handle of 0 stands for a
// failed open.
struct TPlayCase {
    const char* Name;
    TSoundHandle Stream, Music;
    std::vector<std::string> Calls;  // besides the equaliser's
    TEngineState State;
    int LengthMs;
};

// A file is tried as a stream first and as module music only if that gives 0: intro.umx gets music
// handle 2 and the 7000 ms length. When both fail, nothing plays and the length is 0. Addresses go
// straight to StreamCreateURL whatever the letter case of the scheme, and play on handle 3 even
// though the row sets the file stream's handle to 1.
const TPlayCase kPlayCases[] = {
    {"a.mp3", 1, 2,
     {"MusicFree(0)", "StreamFree(0)", "StreamCreateFile(0, \"a.mp3\", 0, 0, 128)", "StreamPlay(1, 0, 0)",
      "StreamGetLength(1)"},
     esPlaying, 3000},
    {"intro.umx", 0, 2,
     {"MusicFree(0)", "StreamFree(0)", "StreamCreateFile(0, \"intro.umx\", 0, 0, 128)",
      "MusicLoad(0, \"intro.umx\", 0, 0, 4096)", "MusicPlay(2)", "MusicGetLength(2, 1)"},
     esPlaying, 7000},
    {"broken.ogg", 0, 0,
     {"MusicFree(0)", "StreamFree(0)", "StreamCreateFile(0, \"broken.ogg\", 0, 0, 128)",
      "MusicLoad(0, \"broken.ogg\", 0, 0, 4096)"},
     esStopped, 0},
    {"HTTP://radio.example/live", 1, 2,
     {"MusicFree(0)", "StreamFree(0)", "StreamCreateURL(\"HTTP://radio.example/live\", 0, 4194304, \"\")",
      "StreamPlay(3, 0, 0)", "StreamGetLength(3)"},
     esPlaying, 3000},
    {"ftp://files.example/a.mp3", 1, 2,
     {"MusicFree(0)", "StreamFree(0)", "StreamCreateURL(\"ftp://files.example/a.mp3\", 0, 4194304, \"\")",
      "StreamPlay(3, 0, 0)", "StreamGetLength(3)"},
     esPlaying, 3000},
    {"Https://radio.example/live", 1, 2,
     {"MusicFree(0)", "StreamFree(0)", "StreamCreateURL(\"Https://radio.example/live\", 0, 4194304, \"\")",
      "StreamPlay(3, 0, 0)", "StreamGetLength(3)"},
     esPlaying, 3000},
};

TEST_F(AudioEngine, PlayOpensAStreamThenModuleMusicAndSendsAddressesToPlayUrl) {
    for (const TPlayCase& c : kPlayCases) {
        SCOPED_TRACE(c.Name);
        // Each row needs a new engine: the expected lists begin by freeing handle 0, and a failed
        // open would otherwise keep the state of the row before.
        FEngine.reset();
        Sound.StreamHandle = c.Stream;
        Sound.MusicHandle = c.Music;
        Sound.StreamLength = BytesOfMs(3000);
        Sound.MusicLength = BytesOfMs(7000);
        Started().Play(c.Name);
        EXPECT_THAT(Sound.CallsBesidesEqualizer(), ElementsAreArray(c.Calls));
        EXPECT_EQ(Engine().GetState(), c.State);
        // The name is stored even when the file can't be opened, as broken.ogg shows.
        EXPECT_EQ(Engine().GetCurrentFile(), c.Name);
        EXPECT_EQ(Engine().LengthMs(), c.LengthMs);
    }
}

TEST_F(AudioEngine, PlayingAgainFreesTheChannelAndAFailedOpenKeepsTheState) {
    Sound.StreamLength = BytesOfMs(3000);
    Started().Play("a.mp3");
    Sound.StreamHandle = 0;
    Sound.MusicHandle = 0;
    // The old channel, 1, is freed before the new file is tried. Both opens fail, so the state
    // remains esPlaying while the current file is already b.xm.
    Engine().Play("b.xm");
    EXPECT_THAT(Sound.CallsTo("MusicFree"), ElementsAre("MusicFree(0)", "MusicFree(1)"));
    EXPECT_EQ(Engine().GetState(), esPlaying);
    EXPECT_EQ(Engine().GetCurrentFile(), "b.xm");
}

TEST_F(AudioEngine, EveryFilePlaysThroughTenFlatEqualiserBands) {
    Started().Play("a.mp3");
    const auto bands = Sound.CallsTo("ChannelSetFX");
    EXPECT_EQ(bands.size(), 10u);
    EXPECT_EQ(bands[0], "ChannelSetFX(1, 7)");
    const auto set = Sound.CallsTo("FXSetParameters");
    // Each of the ten bands is set twice: calls 0 to 9 go through effects 100 to 109, and call 10
    // starts again at 100.
    ASSERT_EQ(set.size(), 20u);
    EXPECT_EQ(set[0], "FXSetParameters(100, {80, 3, 0})");
    EXPECT_EQ(set[9], "FXSetParameters(109, {14000, 3, 0})");
    EXPECT_EQ(set[10], "FXSetParameters(100, {80, 3, 0})");
    EXPECT_EQ(Sound.CallsTo("FXGetParameters").size(), 10u);

    Sound.Calls.clear();
    // The ten values go to the bands in order as the third parameter, 6 to the first and -12 to
    // the last. The existing effects are changed, so no new ones are created.
    Engine().SetEqualizer({6, 0, 0, 0, 0, 0, 0, 0, 0, -12});
    EXPECT_EQ(Sound.CallsTo("FXSetParameters").front(), "FXSetParameters(100, {80, 3, 6})");
    EXPECT_EQ(Sound.CallsTo("FXSetParameters").back(), "FXSetParameters(109, {14000, 3, -12})");
    EXPECT_THAT(Sound.CallsTo("ChannelSetFX"), IsEmpty());
}

TEST_F(AudioEngine, PlayUrlReportsWhetherTheStreamStarted) {
    EXPECT_TRUE(Started().PlayUrl("http://radio.example/"));
    Sound.StreamPlayResult = false;
    EXPECT_FALSE(Engine().PlayUrl("http://radio.example/"));
    Sound.UrlHandle = 0;
    EXPECT_FALSE(Engine().PlayUrl("http://radio.example/"));
    // The state is still the one from the first, successful call, since a failed start doesn't
    // reset it. Addresses also get no equaliser bands.
    EXPECT_EQ(Engine().GetState(), esPlaying);
    EXPECT_THAT(Sound.CallsTo("ChannelSetFX"), IsEmpty());
}

TEST_F(AudioEngine, BufferLengthIsClampedAndGivenInSeconds) {
    // Milliseconds are limited to 150 to 2000 and then divided by 1000: 3000 becomes 2000 and is
    // passed as 2, while -5 becomes 150 and is passed as 0.15.
    const std::pair<int, const char*> cases[] = {
        {100, "SetBufferLength(0.15)"}, {3000, "SetBufferLength(2)"}, {150, "SetBufferLength(0.15)"},
        {2000, "SetBufferLength(2)"},   {750, "SetBufferLength(0.75)"}, {-5, "SetBufferLength(0.15)"},
    };
    for (const auto& [milliseconds, call] : cases) {
        Started().SetBufferLength(milliseconds);
        EXPECT_THAT(Sound.Calls, ElementsAre(call)) << milliseconds;
    }
}

TEST_F(AudioEngine, LevelsAndVolumesPassThroughUnchanged) {
    Started().Play("a.mp3");
    // The low 16 bits are the left level and the high 16 bits the right: 64 shifted up by 16 with
    // 32 below it gives 32 and 64.
    const std::pair<std::uint32_t, std::pair<std::uint16_t, std::uint16_t>> levels[] = {
        {32u | (64u << 16), {32, 64}}, {0xFFFF0000u, {0, 65535}}, {0, {0, 0}}, {0x0000FFFFu, {65535, 0}}};
    for (const auto& [word, leftRight] : levels) {
        Sound.Level = word;
        EXPECT_EQ(Engine().GetLevels(), leftRight) << word;
    }
    Sound.Calls.clear();
    Engine().SetVolume(0);
    // The single value is handed on three times.
    Engine().SetGlobalVolumes(40);
    EXPECT_THAT(Sound.Calls, ElementsAre("SetVolume(0)", "SetGlobalVolumes(40, 40, 40)"));
}

TEST_F(AudioEngine, TheEndTimerDeclaresTheEndWithin50MsOfTheLength) {
    Sound.StreamLength = BytesOfMs(10000);
    Started().Play("a.ogg");
    // With a length of 10000 ms the end is declared from 9950 on, so 9949 is the last position
    // that still counts as playing.
    Sound.Position = BytesOfMs(9949);
    Timers.TickAll();
    EXPECT_EQ(Engine().GetState(), esPlaying);
    Sound.Position = BytesOfMs(9950);
    Timers.TickAll();
    EXPECT_EQ(Engine().GetState(), esEnded);
    EXPECT_THAT(Sound.CallsTo("ChannelStop"), ElementsAre("ChannelStop(1)"));
    Timers.TickAll();
    EXPECT_EQ(Engine().GetState(), esEnded);

    Engine().Play("a.ogg");
    // A stopped engine stays stopped: the timer must not turn it into an ended one even with the
    // position at the full length.
    Engine().Stop();
    Sound.Position = BytesOfMs(10000);
    Timers.TickAll();
    EXPECT_EQ(Engine().GetState(), esStopped);
}

TEST_F(AudioEngine, AnAddressNeverEndsAndAZeroLengthEndsAtOnce) {
    // An address may report no length, and the end check has to leave it alone. For a file, a
    // length of 0 is already within the 50 ms margin, so the first tick ends it.
    Sound.StreamLength = 0;
    Started().Play("http://radio.example/live");
    Timers.TickAll();
    EXPECT_EQ(Engine().GetState(), esPlaying);
    Engine().Play("empty.wav");
    Timers.TickAll();
    EXPECT_EQ(Engine().GetState(), esEnded);
}

// One rule tells addresses from files: for playing, for the end, for the
// title and for playlist entries.
TEST_F(AudioEngine, HttpsIsAnAddressWhereverHttpIs) {
    // The scheme must stand at the very start and be followed by two slashes, so a leading space
    // or a folder called https doesn't make an address.
    const std::pair<const char*, bool> names[] = {
        {"http://r.example/", true},  {"HTTPS://r.example/", true}, {"ftp://f.example/a.mp3", true},
        {"https:/r.example", false},  {" https://r.example/", false}, {"/music/https/a.mp3", false},
    };
    for (const auto& [name, address] : names) EXPECT_EQ(IsInternetAddress(name), address) << name;

    // The s suffix keeps the NULs that separate and end the header lines. A plain literal would be
    // cut at the first one.
    Sound.HeaderTags = "icy-name:Radio S\0\0"s;
    Sound.StreamLength = 0;
    Started().Play("https://r.example/live");
    Timers.TickAll();
    EXPECT_EQ(Engine().GetState(), esPlaying);
    // The title is name, space, address, then " - " and the song. With address and song empty, two
    // spaces remain before the dash.
    EXPECT_EQ(Engine().GetTitle("https://r.example/live"), "Radio S  - ");
    TPlaylist playlist;
    // ResolvePath trims the entry before the rule is applied, though IsInternetAddress itself
    // refuses a leading space.
    EXPECT_EQ(playlist.ResolvePath(" https://r.example/live "), "https://r.example/live");
}

TEST(AudioEngineFiles, SupportedFilesGoByTheExtensionInAnyCase) {
    // Only a dot after the last slash or backslash begins an extension, so dir.mp3/file has none.
    // The last dot counts in pack.tar.umx, a name may consist of the extension alone, and a
    // trailing space spoils the match.
    const std::pair<const char*, bool> cases[] = {
        {"song.Mp3", true},        {"song.mp4", false}, {"nodot", false},          {"a.it", true},
        {"x.XM", true},            {"pack.tar.umx", true}, {"dir.mp3/file", false}, {"C:\\dir.ogg\\x", false},
        {"/music/t.MO3", true},    {".wav", true},      {"song.mp3 ", false},
    };
    for (const auto& [name, supported] : cases) EXPECT_EQ(TAudioEngine::IsSupportedFile(name), supported) << name;
}

TEST_F(AudioEngine, TitlesOfFilesAndAddresses) {
    Sound.HeaderTags = "icy-name:Radio X\0icy-url:http://r.example\0\0"s;
    Sound.MetaTags = "StreamTitle='Song';StreamUrl='';";
    Started();
    // For a file the title is the name without folder, drive and last extension, and the library
    // isn't asked at all.
    EXPECT_EQ(Engine().GetTitle("C:\\Music\\intro.umx"), "intro");
    EXPECT_EQ(Engine().GetTitle("/tmp/TW14TMP32/a.b.mp3"), "a.b");
    EXPECT_EQ(Engine().GetTitle("D:track.ogg"), "track");
    EXPECT_THAT(Sound.Calls, IsEmpty());

    // This address isn't the one playing, so a stream is opened just to read its tags and freed
    // again. Here the leading space is accepted and passed on as it is.
    EXPECT_EQ(Engine().GetTitle(" http://other.example/"), "Radio X http://r.example - Song");
    EXPECT_THAT(Sound.CallsTo("StreamCreateURL"), ElementsAre("StreamCreateURL(\" http://other.example/\", 0, 4194304, null)"));
    EXPECT_THAT(Sound.CallsTo("StreamFree"), ElementsAre("StreamFree(3)"));

    // Once the address is the current file, its running channel is read. Opening a second stream
    // would be needless, and freeing the channel would cut off the sound.
    Engine().Play("http://r.example/live");
    Sound.Calls.clear();
    EXPECT_EQ(Engine().GetTitle("http://r.example/live"), "Radio X http://r.example - Song");
    EXPECT_THAT(Sound.CallsTo("StreamCreateURL"), IsEmpty());
    EXPECT_THAT(Sound.CallsTo("StreamFree"), IsEmpty());

    // Without a station name the whole title becomes "Unknown Host", although the song title is
    // still there. A failed open gives the same text.
    Sound.HeaderTags = "icy-genre:Rock\0\0"s;
    EXPECT_EQ(Engine().GetTitle("http://r.example/live"), "Unknown Host");
    Sound.UrlHandle = 0;
    EXPECT_EQ(Engine().GetTitle("ftp://gone.example/"), "Unknown Host");
}

// An absent Header or Meta means that the library has no such tags to give, which differs from an
// empty text.
struct TTagCase {
    const char* What;
    std::optional<std::string> Header, Meta;
    TStreamTags Tags;
};

// Expected values stand in the order name, genre, address, bitrate, notices, title, title address.
// Each notice kept gets a space after it. In the row with lower-case keys the title is found, but
// the cut at StreamUrl fails, so the title address repeats "Song". The 400-byte limit is counted
// exactly: genre line and NUL take 10 + 380 + 1 = 391 bytes, leaving 9, just "icy-name:" without a
// value. In the last row the same 9 bytes leave 391 for the name.
const TTagCase kTagCases[] = {
    {"fields from the header, not trimmed, the last line wins",
     "ICY-NAME: First\0icy-genre:Jazz\0icy-url:http://j.example\0icy-br:128\0icy-name: Second\0\0"s, std::nullopt,
     {" Second", "Jazz", "http://j.example", "128", "", "", ""}},
    {"a line without a colon gives its whole text", "icy-name\0\0"s, std::nullopt, {"icy-name", "", "", "", "", "", ""}},
    {"notices without the ones naming Winamp",
     "icy-notice1:<BR>This stream requires WINAMP<BR>\0icy-notice2:Server 1.9\0icy-notice4:skipped\0\0"s, std::nullopt,
     {"", "", "", "", "Server 1.9 ", "", ""}},
    {"title and its address", std::nullopt, "StreamTitle='Artist - Song';StreamUrl='http://s.example/';",
     {"", "", "", "", "", "Artist - Song", "http://s.example/"}},
    {"a title without its closing apostrophe", std::nullopt, "StreamTitle='Broken;",
     {"", "", "", "", "", "", ""}},
    {"the address cut only at StreamUrl in that letter case", std::nullopt, "streamtitle='Song';streamurl='http://u';",
     {"", "", "", "", "", "Song", "Song"}},
    {"only the first 400 bytes of the header",
     "icy-genre:" + std::string(380, 'x') + "\0icy-name:Late\0\0"s, "icy-br:64",
     {"", std::string(380, 'x'), "", "64", "", "", ""}},
    {"a text cut at 400 bytes still counts", "icy-name:" + std::string(500, 'n') + "\0\0"s, std::nullopt,
     {std::string(391, 'n'), "", "", "", "", "", ""}},
};

TEST_F(AudioEngine, StreamTagsFollowTheLastLineWithTheirKey) {
    // An address must be playing, because the empty argument below reads the current channel. The
    // tags can then be swapped for each row without opening anything again.
    Started().Play("http://r.example/");
    for (const TTagCase& c : kTagCases) {
        SCOPED_TRACE(c.What);
        Sound.HeaderTags = c.Header;
        Sound.MetaTags = c.Meta;
        const TStreamTags tags = Engine().GetStreamTags("");
        EXPECT_EQ(tags.Name, c.Tags.Name);
        EXPECT_EQ(tags.Genre, c.Tags.Genre);
        EXPECT_EQ(tags.Url, c.Tags.Url);
        EXPECT_EQ(tags.Bitrate, c.Tags.Bitrate);
        EXPECT_EQ(tags.Notices, c.Tags.Notices);
        EXPECT_EQ(tags.Title, c.Tags.Title);
        EXPECT_EQ(tags.TitleUrl, c.Tags.TitleUrl);
    }
}

TEST_F(AudioEngine, NoChannelGivesNoTags) {
    Sound.HeaderTags = "icy-name:X\0\0"s;
    // With nothing played yet there is no channel, and the engine returns empty tags without
    // calling the library.
    EXPECT_EQ(Started().GetStreamTags("").Name, "");
    EXPECT_THAT(Sound.Calls, IsEmpty());
}

TEST_F(AudioEngine, FileFiltersOfTheEngineAndTheAudioObject) {
    const std::string object = Engine().FileFilter();
    // The qualified name calls the base version on the same object, which a normal call would pass
    // over in favour of the override.
    const std::string engine = Engine().TAudioEngine::FileFilter();
    EXPECT_EQ(object, engine + "|Playlist (pls/m3u)|*.pls;*.m3u");
    // The text before the first bar is the description shown for the filter, and the patterns
    // follow it.
    EXPECT_EQ(engine.substr(0, engine.find('|')), "mp1/mp2/mp3/wav/ogg/mod/s3m/it/umx/mo3/mtm/xm");
}

TEST_F(AudioEngine, PlayNextGoesRoundThePlaylist) {
    // An empty playlist must give no call at all, not even one that frees a channel.
    Started().PlayNext();
    EXPECT_THAT(Sound.Calls, IsEmpty());

    Engine().AddAndPlay("/tmp/TW14TMP32/intro.umx");
    EXPECT_THAT(Engine().GetPlaylist().GetTitles(), ElementsAre("intro"));
    Sound.Calls.clear();
    // With a single entry the next one is that entry again, so it is reopened and the index stays
    // 0.
    Engine().PlayNext();
    EXPECT_THAT(Sound.CallsTo("StreamCreateFile"), ElementsAre("StreamCreateFile(0, \"/tmp/TW14TMP32/intro.umx\", 0, 0, 128)"));
    EXPECT_EQ(Engine().GetCurrentIndex(), 0);

    Engine().AddAndPlay("b.mp3");
    EXPECT_EQ(Engine().GetCurrentIndex(), 1);
    // From index 1 of two entries the step wraps round to 0, and the following one leads back to
    // 1.
    Engine().PlayNext();
    EXPECT_EQ(Engine().GetCurrentFile(), "/tmp/TW14TMP32/intro.umx");
    Engine().PlayNext();
    EXPECT_EQ(Engine().GetCurrentFile(), "b.mp3");
}

TEST_F(AudioEngine, AddAndPlayOfAPlaylistLoadsItWithoutPlaying) {
    TTestFolder folder;
    // The temporary stream is destroyed at the end of the statement, which closes the file, so the
    // list is complete on disk before the engine reads it.
    std::ofstream(folder / "list.pls") << "[playlist]\nNumberOfEntries=2\nFile1=one.mp3\nFile2=two.ogg\n";
    std::ofstream(folder / "list.M3U") << "three.xm\n";
    Started().AddAndPlay("first.mp3");
    Engine().AddAndPlay(folder / "list.pls");
    Engine().AddAndPlay(folder / "list.M3U");
    // A .txt file is neither a playlist nor a supported sound, so it adds nothing. The file
    // needn't exist for that.
    Engine().AddAndPlay(folder / "list.txt");
    // Entries from a playlist are resolved against the folder of the list, while first.mp3 was
    // added directly and keeps its name as given.
    EXPECT_THAT(Engine().GetPlaylist().GetFiles(),
                ElementsAre("first.mp3", folder / "one.mp3", folder / "two.ogg", folder / "three.xm"));
    EXPECT_THAT(Sound.CallsTo("StreamCreateFile"), ElementsAre("StreamCreateFile(0, \"first.mp3\", 0, 0, 128)"));
    // Loading lists only appends, so the index still points to the file that was playing.
    EXPECT_EQ(Engine().GetCurrentIndex(), 0);
}

}  // namespace
