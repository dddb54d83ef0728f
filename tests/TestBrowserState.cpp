// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TestHelpers.h"
#include "browser/mBrowserState.h"
#include "fixtures/UmodWriter.h"
#include "platform/Exception.h"

#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::ElementsAre;
using ::testing::FieldsAre;

namespace {

// Drives TBrowserState the way a user would and checks what follows from it: which commands are
// usable, which files are listed and what an extraction request holds. The fixture saves an
// archive of five entries, which a test opens before it presses folders, chooses files or selects
// several at once. Node and Row turn a visible text into an index of the current lists, so they
// have to be called after the step that fills those lists.
class BrowserState : public ::testing::Test {
protected:
    void SetUp() override {
        // The order matters: entries are numbered as they are added, so System\C.OGG is entry 1, a
        // number the selection test relies on.
        TUmodWriter()
            .Add("System\\A.u", "a")
            .Add("System\\C.OGG", "c")
            .Add("Music\\Theme.umx", "m")
            .Add("Help\\Read.txt", "r")
            .Add("Top.txt", "t")
            .Save(FArchive);
    }
    // Returns the first node with exactly this text. Without one it records a failure and returns
    // 0, so the test goes on with a wrong index but is already marked as failed.
    size_t Node(const std::string& text) const {
        const auto& nodes = FState.Nodes();
        for (size_t i = 0; i < nodes.size(); ++i)
            if (nodes[i]->Text == text) return i;
        ADD_FAILURE() << "no node " << text;
        return 0;
    }
    // Looks just through the files now listed, those of the folder pressed last; a caption from
    // another folder counts as missing.
    size_t Row(const std::string& caption) {
        for (size_t row = 0; row < FState.Files().Count(); ++row)
            if (FState.Files().Caption(row) == caption) return row;
        ADD_FAILURE() << "no row " << caption;
        return 0;
    }

    TTestFolder FFolder;
    // Built from FFolder, which therefore has to be declared before it.
    const std::string FArchive = FFolder / "Pack.umod";
    TBrowserState FState;
    // The extensions that allow a preview: Read.txt gets one, Theme.umx does not.
    const std::vector<std::string> FViewable = {"txt", "ini"};
};

// What each step of the user's leaves usable: the commands follow the
// folder pressed and the first file chosen, by mouse or keyboard alike.
TEST_F(BrowserState, CommandsFollowTheFolderAndTheFileChosen) {
    struct TStep {
        const char* what;
        // A function rather than a ready index, because Node and Row can find their text only once
        // the earlier steps have run.
        std::function<void()> act;
        TCommandStates after;
    };
    // The expectations below are copies of this one with single commands switched on, so each
    // shows what its step adds to an open archive.
    const TCommandStates opened{false, false, true, true, true, true, false, false};
    TCommandStates inFolder = opened, music = opened, text = opened;
    inFolder.ExtractFolder = music.ExtractFolder = text.ExtractFolder = true;
    music.Extract = music.PlayPreview = true;
    text.Extract = text.Preview = true;
    // Opening the folder's menu while a text is chosen takes Extract away but leaves Preview.
    TCommandStates textMenu = text;
    textMenu.Extract = false;
    // The steps share one state and build on each other, so their order is part of the test.
    // Pressing folder 0 with nothing open must change nothing, and row 5 in Help, which lists one
    // file, counts as no file chosen.
    const TStep steps[] = {
        {"nothing open", [] {}, TCommandStates()},
        {"a folder pressed before", [&] { FState.FolderPressed(0); }, TCommandStates()},
        {"opened", [&] { FState.Open(FArchive); }, opened},
        {"the archive's node", [&] { FState.FolderPressed(Node("Pack.umod")); }, opened},
        {"Music", [&] { FState.FolderPressed(Node("Music")); }, inFolder},
        {"a tune", [&] { FState.FileChosen(Row("Theme.umx"), FViewable); }, music},
        {"no file", [&] { FState.FileChosen(std::nullopt, FViewable); }, inFolder},
        {"Help", [&] { FState.FolderPressed(Node("Help")); }, inFolder},
        {"a text", [&] { FState.FileChosen(Row("Read.txt"), FViewable); }, text},
        {"the folder's menu", [&] { FState.FolderMenuOpened(Node("Help")); }, textMenu},
        {"a row past the end", [&] { FState.FileChosen(5, FViewable); }, inFolder},
        {"the root again", [&] { FState.FolderPressed(Node("Pack.umod")); }, opened},
        {"no current node", [&] { FState.FolderPressed(std::nullopt); }, opened},
    };
    for (const TStep& step : steps) {
        step.act();
        EXPECT_EQ(FState.Commands(), step.after) << step.what;
    }
}

TEST_F(BrowserState, AnArchiveThatFailsToOpenLeavesTheOneBefore) {
    FState.Open(FArchive);
    FState.FolderPressed(Node("System"));
    // Forty times the same letter make no archive, so Open throws; the path, the listed files and
    // the commands must still be those of Pack.umod.
    WriteBytes(FFolder / "bad.umod", std::string(40, 'x'));
    EXPECT_THROW(FState.Open(FFolder / "bad.umod"), Exception);
    EXPECT_EQ(FState.CurrentUMod(), FArchive);
    // A.u and C.OGG, the files of System, the folder pressed before the failure.
    EXPECT_EQ(FState.Files().Count(), 2u);
    EXPECT_TRUE(FState.Commands().ExtractFolder);
}

// Extensions compare as written, so that the settings' list decides; a name
// without a dot is its own extension.
TEST(BrowserFiles, MusicFilesByTheirExtension) {
    // What follows the last dot decides: b.tar.xm is music by its xm, mp3.wav.txt is not because
    // of its txt, and x. has an empty extension.
    const std::pair<const char*, bool> cases[] = {
        {"a.mp3", true},  {"a.MP3", false}, {"Theme.umx", true}, {"b.tar.xm", true}, {"umx", true},
        {"a.txt", false}, {"x.", false},    {"", false},         {"song.it", true},  {"mp3.wav.txt", false},
    };
    for (const auto& [name, music] : cases) EXPECT_EQ(IsMusicFile(name), music) << name;
}

TEST_F(BrowserState, TheSelectionMakesTheExtractionRequestAndTheMusicEntry) {
    FState.Open(FArchive);
    FState.FolderPressed(Node("System"));
    EXPECT_EQ(FState.MusicEntryIndex(), -1);
    EXPECT_FALSE(FState.FirstSelectedItem());
    // Node 99 does not exist and the row of C.OGG is given twice; the request below must hold
    // neither the stray node nor a second copy of the row.
    FState.Select({Node("Music"), Node("Help"), 99}, {{Row("C.OGG"), Row("C.OGG")}});
    EXPECT_EQ(FState.MusicEntryIndex(), 1);
    EXPECT_EQ(FState.FirstSelectedItem()->Caption, "C.OGG");

    // The last two arguments come back as NoManifest and LogFile.
    const TExtractRequest request = FState.ExtractRequestFor(emFiles, "/out", true, false);
    EXPECT_EQ(request.Mode, emFiles);
    EXPECT_EQ(request.Destination, "/out");
    EXPECT_EQ(request.ArchiveFileName, "Pack.umod");
    // The names of the whole archive go along, whatever is selected.
    EXPECT_EQ(request.EntryNames.size(), 5u);
    // Music was given first, yet Help leads here: the request does not keep the order of the
    // selection.
    EXPECT_THAT(request.SelectedFolders, ElementsAre("Help", "Music"));
    // Caption, folder and the entry's number in the archive.
    EXPECT_THAT(request.SelectedRows, ElementsAre(FieldsAre("C.OGG", "System", 1)));
    EXPECT_TRUE(request.NoManifest);
    EXPECT_FALSE(request.LogFile);

    // Rows 0 and 1 are still those of System, since selecting does not change the folder that was
    // pressed.
    FState.Select({}, {{0, 1}});
    EXPECT_TRUE(FState.ExtractRequestFor(emFolders, "", false, true).SelectedFolders.empty());
    EXPECT_EQ(FState.ExtractRequestFor(emFiles, "", false, true).SelectedRows.size(), 2u);
}

}  // namespace
