// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "GuiHelpers.h"
#include "TestHelpers.h"
#include "audio/AudioObject.h"
#include "audio/fPlayer.h"
#include "fixtures/RecordingSoundLibrary.h"
#include "fixtures/UmodWriter.h"
#include "platform/TempFolder.h"
#include "umod/ut_umods.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Drives the player window against a recording sound library, so no audio device is touched and
// the calls made can be compared as text. SetUp packs a two-entry archive, gives the window a
// subject callback and chooses the handles and length that the library reports. Showing the window
// extracts the entry and starts playback; the tests then call the timer handlers themselves
// instead of waiting, and closing releases the player and deletes the extracted file. The window
// keeps pointers to the archive and the sound library, so it is declared last and destroyed first.
class Player : public ::testing::Test {
protected:
    void SetUp() override {
        TUmodWriter writer;
        writer.Add("System\\Manifest.ini", "[Setup]\n");
        writer.Add("Music\\Intro.umx", "module bytes");
        writer.Save(FFolder / "Pack.umod");
        FArchive.Open(FFolder / "Pack.umod");
        // A stream handle of 0 means failure, so playback goes through MusicLoad; the 5 comes back
        // later as the argument of ChannelStop.
        FSound.StreamHandle = 0;
        FSound.MusicHandle = 5;
        FSound.MusicLength = BytesOfMs(10000);
        FWindow.SetSoundLibrary(&FSound);
        // Index 1 is the second entry added, since the manifest took 0.
        FWindow.SetSubject([this] { return TPlayerSubject{&FArchive, "Intro.umx", 1}; });
    }
    std::string Extracted() const { return TempFolder() + "/Intro.umx"; }
    bool Running() const { return FWindow.Timer1->isActive() && FWindow.Timer2->isActive() && FWindow.Timer3->isActive(); }
    // Not the opposite of Running(): with one or two timers active both return false, so a
    // half-stopped window fails either check.
    bool Stopped() const { return !FWindow.Timer1->isActive() && !FWindow.Timer2->isActive() && !FWindow.Timer3->isActive(); }

    TTestFolder FFolder;
    // Sends extraction into the test's own folder. It reads FFolder, so it must be declared after
    // it.
    TScopedEnvironment FTmpdir{"TMPDIR", FFolder.Path().c_str()};
    TUMOD FArchive;
    TRecordingSoundLibrary FSound;
    TfrmPlayer FWindow;
};

TEST_F(Player, OpensStopsPlaysLoopsAndClosesDeletingTheFile) {
    FWindow.show();
    ASSERT_TRUE(FWindow.PlayerAudio());
    EXPECT_EQ(ReadBytes(Extracted()), "module bytes");
    EXPECT_EQ(FWindow.PreviewFile(), Extracted());
    EXPECT_THAT(FSound.CallsTo("SetVolume"), ElementsAre("SetVolume(100)"));
    EXPECT_THAT(FSound.CallsTo("MusicLoad"), ElementsAre("MusicLoad(0, \"" + Extracted() + "\", 0, 0, 4096)"));
    EXPECT_EQ(FWindow.lblTitle->text(), "Intro");
    // The bar counts milliseconds: the 10000 ms length set in SetUp becomes its maximum.
    EXPECT_EQ(FWindow.FlatProgressBar1->maximum(), 10000);
    EXPECT_EQ(FWindow.FlatProgressBar1->value(), 0);
    EXPECT_TRUE(Running());
    EXPECT_TRUE(FWindow.SpeedButton1->isChecked());

    // The left level sits in the low 16 bits and the right level in the high 16. The left bar
    // shows 30 as it is, while 250 is held at 100.
    FSound.Level = 30 | (250u << 16);
    FWindow.Timer3Timer();
    EXPECT_EQ(FWindow.ChnLeft->value(), 30);
    EXPECT_EQ(FWindow.ChnRight->value(), 100);
    FWindow.Timer2Timer();
    EXPECT_EQ(FWindow.lblTime->text(), "00:01");

    QTest::mouseClick(FWindow.SpeedButton2, Qt::LeftButton);
    EXPECT_TRUE(FWindow.SpeedButton2->isChecked());
    EXPECT_EQ(FWindow.PlayerAudio()->GetState(), esStopped);
    EXPECT_EQ(FWindow.lblTime->text(), "00:00");
    EXPECT_EQ(FWindow.ChnLeft->value(), 0);
    EXPECT_EQ(FWindow.FlatProgressBar1->value(), 0);
    EXPECT_TRUE(Stopped());

    // Playing after a stop loads the file a second time, but the playlist must still hold one
    // item, not a duplicate.
    QTest::mouseClick(FWindow.SpeedButton1, Qt::LeftButton);
    EXPECT_TRUE(FWindow.SpeedButton1->isChecked());
    EXPECT_EQ(FWindow.PlayerAudio()->GetState(), esPlaying);
    EXPECT_EQ(FSound.CallsTo("MusicLoad").size(), 2u);
    EXPECT_EQ(FWindow.PlayerAudio()->GetPlaylist().Count(), 1);
    EXPECT_TRUE(Running());

    // 9960 of 10000 ms: a position 40 ms short of the length already counts as the end.
    FSound.Position = BytesOfMs(9960);
    FWindow.PlayerAudio()->CheckEnd();
    EXPECT_EQ(FWindow.PlayerAudio()->GetState(), esEnded);
    // After the end, these two ticks bring the player round to playing again, with a third
    // MusicLoad and the clock back at zero.
    FWindow.Timer2Timer();
    FWindow.Timer1Timer();
    EXPECT_EQ(FWindow.lblTime->text(), "00:00");
    EXPECT_EQ(FWindow.PlayerAudio()->GetState(), esPlaying);
    EXPECT_EQ(FSound.CallsTo("MusicLoad").size(), 3u);

    QTest::mouseClick(FWindow.btnClose, Qt::LeftButton);
    EXPECT_FALSE(FWindow.isVisible());
    EXPECT_FALSE(FWindow.PlayerAudio());
    EXPECT_EQ(FSound.CallsTo("ChannelStop").back(), "ChannelStop(5)");
    EXPECT_FALSE(PathExists(Extracted()));
    EXPECT_EQ(FWindow.lblTime->text(), "00:00");
    EXPECT_TRUE(Stopped());
}

TEST_F(Player, TheTimeCountsMinutesAndSeconds) {
    FWindow.show();
    for (int tick = 0; tick < 59; ++tick) FWindow.Timer2Timer();
    EXPECT_EQ(FWindow.lblTime->text(), "00:59");
    FWindow.Timer2Timer();
    EXPECT_EQ(FWindow.lblTime->text(), "01:00");
    // 60 ticks have passed, and 23 * 60 = 1380 more make 1440, or 24 minutes. The next tick must
    // give 24:01, so the minutes do not wrap at 24 as hours would.
    for (int tick = 0; tick < 23 * 60; ++tick) FWindow.Timer2Timer();
    EXPECT_EQ(FWindow.lblTime->text(), "24:00");
    FWindow.Timer2Timer();
    EXPECT_EQ(FWindow.lblTime->text(), "24:01");
}

TEST_F(Player, TheVolumeSliderSetsBothVolumesAndIsKeptForTheNextOpening) {
    FWindow.show();
    // Drops the calls made by opening, so the exact list below holds just what moving the slider
    // causes.
    FSound.Calls.clear();
    FWindow.TrackVol->setValue(0);
    EXPECT_THAT(FSound.Calls, ElementsAre("SetVolume(0)", "SetGlobalVolumes(0, 0, 0)"));
    FWindow.reject();
    // Cleared again so that the zero volume found below must come from the second opening, not
    // from the slider.
    FSound.Calls.clear();
    FWindow.show();
    EXPECT_THAT(FSound.CallsTo("SetVolume"), ElementsAre("SetVolume(0)"));
    EXPECT_THAT(FSound.CallsTo("SetGlobalVolumes"), ElementsAre("SetGlobalVolumes(0, 0, 0)"));
    FWindow.reject();
}

TEST_F(Player, AnErrorWhileOpeningIsShownAndNothingPlays) {
    // The archive has two entries, so index 7 is out of range and extraction fails.
    FWindow.SetSubject([this] { return TPlayerSubject{&FArchive, "Intro.umx", 7}; });
    // The error box appears while show() is still running, so the helper has to close it for the
    // test to go on.
    const TShownBox box = CloseMessageBoxOf([&] { FWindow.show(); });
    EXPECT_THAT(box.Text.toStdString(), HasSubstr("out of bounds"));
    EXPECT_THAT(FSound.CallsTo("MusicLoad"), ::testing::IsEmpty());
    EXPECT_TRUE(Stopped());
    FWindow.reject();
    EXPECT_FALSE(FWindow.PlayerAudio());
}

TEST_F(Player, AFileTheLibraryCannotOpenStaysStoppedAtZero) {
    // With the stream handle already 0, neither way of opening the file succeeds.
    FSound.MusicHandle = 0;
    FWindow.show();
    EXPECT_EQ(FWindow.lblTitle->text(), "Intro");
    EXPECT_EQ(FWindow.PlayerAudio()->GetState(), esStopped);
    // Unlike a track that has ended, one that never opened is not retried: the ticks leave the
    // clock at zero and MusicLoad at one call.
    FWindow.Timer2Timer();
    FWindow.Timer1Timer();
    EXPECT_EQ(FWindow.lblTime->text(), "00:00");
    EXPECT_EQ(FSound.CallsTo("MusicLoad").size(), 1u);
    FWindow.reject();
}

// The title is the file's name, which need not be UTF-8: it reads as the
// file list shows it.
TEST_F(Player, ATitleThatIsNotUtf8ShowsAsTheListDoes) {
    // A lone E9 byte before the dot is not valid UTF-8; read as Latin-1 it is an e with an acute
    // accent. The title comes from the name given here, although entry 1 in the archive is still
    // Intro.umx.
    FWindow.SetSubject([this] { return TPlayerSubject{&FArchive, "Caf\xE9.umx", 1}; });
    FWindow.show();
    EXPECT_EQ(FWindow.lblTitle->text(), "Caf\u00e9");
    FWindow.reject();
}

TEST_F(Player, WithoutASoundLibraryItShowsTheTitleAndPlaysNothing) {
    FWindow.SetSoundLibrary(nullptr);
    FWindow.show();
    EXPECT_FALSE(FWindow.PlayerAudio());
    EXPECT_EQ(FWindow.lblTitle->text(), "Intro");
    EXPECT_EQ(FWindow.FlatProgressBar1->value(), 0);
    // A QProgressBar whose minimum and maximum are both 0 draws a busy animation, hence a maximum
    // of 1.
    EXPECT_EQ(FWindow.FlatProgressBar1->maximum(), 1);  // empty, not busy
    EXPECT_TRUE(PathExists(Extracted()));
    // The play button and the timer handler must both cope with there being no player.
    QTest::mouseClick(FWindow.SpeedButton1, Qt::LeftButton);
    FWindow.Timer1Timer();
    FWindow.reject();
    EXPECT_FALSE(PathExists(Extracted()));
    EXPECT_THAT(FSound.Calls, ::testing::IsEmpty());
}

}  // namespace
