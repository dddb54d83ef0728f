// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

// `tarnwick --screenshot`, run as the program itself on an archive made here.
#include "TestHelpers.h"
#include "app/mScreenshot.h"
#include "fixtures/UmodWriter.h"
#include "platform/Exception.h"

#include <QImage>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using ::testing::HasSubstr;

namespace {

// Runs the built program in a child process and judges it from outside, by its exit code, its
// standard error and the picture it writes. SetUp saves an archive with a manifest, a logo, a text
// file and a fake music file, which the runs then open by path. Run() starts the program and
// collects its result, and the tests compare image sizes, contents and error texts. The last test
// needs no process: it calls the argument parser directly.
class Screenshot : public ::testing::Test {
protected:
    void SetUp() override {
        TUmodWriter writer;
        writer.Add("System\\Manifest.int", ManifestText({"LocalProduct=Shot Pack", "Logo=Help\\Logo.bmp"}));
        writer.Add("Help\\Logo.bmp", BitmapBytes(40, 20, 0, 128, 255));
        writer.Add("Help\\ReadMe.txt", "[Shot]\r\nKey=1\r\n");
        writer.Add("Music\\Song.ogg", "not really music");
        writer.Save(FArchive);
    }

    // Runs the program and waits at most a minute for it; its standard
    // error is kept in FErrors.
    int Run(const std::vector<std::string>& arguments) {
        const std::string program = std::string(TARNWICK_BUILD_DIR) + "/tarnwick";
        const std::string errors = FFolder / "errors.txt";
        const pid_t child = ::fork();
        // The child never returns from this block: execv replaces it, or _exit ends it with 127 if
        // the program cannot be started. Otherwise a second copy of the test run would carry on.
        if (child == 0) {
            ::setenv("XDG_RUNTIME_DIR", FFolder.Path().c_str(), 1);
            ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
            // Truncating means that FErrors holds the messages of the latest run alone.
            const int file = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(file, 2);
            // execv wants pointers to non-const char. They point into strings that outlive the
            // call, and the list must end with a null pointer.
            std::vector<char*> argv = {const_cast<char*>(program.c_str()), const_cast<char*>("--screenshot")};
            for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
            argv.push_back(nullptr);
            ::execv(program.c_str(), argv.data());
            ::_exit(127);
        }
        // -2 means not finished yet, -1 ended by a signal, and anything else is the program's own
        // exit code.
        int status = -2;
        // 6000 polls with 10 ms between them make up the minute.
        for (int waited = 0; waited < 6000; ++waited) {
            int result = 0;
            // With WNOHANG, waitpid returns 0 while the child is still running, so the loop can
            // keep count of the time.
            if (::waitpid(child, &result, WNOHANG) == child) {
                status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // Out of time: the child is killed and then reaped so that no zombie stays behind. The
        // status remains -2, which matches no exit code a test expects.
        if (status == -2) {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
        }
        // Read after the child has ended, when nothing more can be written to the file.
        FErrors = ReadBytes(errors);
        return status;
    }

    TTestFolder FFolder;
    // Built from FFolder, which must therefore be declared before it.
    const std::string FArchive = FFolder / "Shot.umod";
    std::string FErrors;
};

TEST_F(Screenshot, PicturesEveryWindowAtItsSize) {
    // The player's entry is written with a forward slash though the archive stores a backslash, so
    // the lookup has to accept both.
    const struct {
        const char* Window;
        const char* Entry;
        // A default QSize is -1 by -1, which isEmpty() reports as empty, so the size check is
        // skipped.
        QSize Size;  // empty: whatever the settings make it
    } windows[] = {
        {"main", nullptr, {}},      {"about", nullptr, {398, 283}},   {"preview", "Help\\ReadMe.txt", {692, 528}},
        {"info", nullptr, {360, 401}}, {"install", nullptr, {}},      {"uninstall", nullptr, {}},
        {"options", nullptr, {}},   {"player", "Music/Song.ogg", {}},
    };
    for (const auto& window : windows) {
        SCOPED_TRACE(window.Window);
        const std::string picture = FFolder / (std::string(window.Window) + ".png");
        std::vector<std::string> arguments = {window.Window, picture, FArchive};
        if (window.Entry) arguments.insert(arguments.end(), {"--entry", window.Entry});
        EXPECT_EQ(Run(arguments), 0) << FErrors;
        const QImage image(QString::fromStdString(picture), "PNG");
        // A missing or unreadable picture gives a null image. The assertion ends the whole test
        // here, leaving the remaining windows untried.
        ASSERT_FALSE(image.isNull());
        if (!window.Size.isEmpty()) {
            EXPECT_EQ(image.size(), window.Size);
        }
    }
}

TEST_F(Screenshot, TheOptionsShowTheGamesPageOnRequest) {
    const std::string general = FFolder / "general.png";
    const std::string games = FFolder / "games.png";
    ASSERT_EQ(Run({"options", general}), 0) << FErrors;
    ASSERT_EQ(Run({"options", games, "--page", "games"}), 0) << FErrors;
    const QImage first(QString::fromStdString(general), "PNG");
    const QImage second(QString::fromStdString(games), "PNG");
    // Images of different sizes are unequal anyway, so equal sizes show that the difference below
    // lies in the page's content.
    EXPECT_EQ(first.size(), second.size());
    EXPECT_NE(first, second);
}

TEST_F(Screenshot, AnUnknownWindowOrEntryEndsWithAMessage) {
    EXPECT_EQ(Run({"splash", FFolder / "x.png"}), 1);
    EXPECT_THAT(FErrors, HasSubstr("Unknown window \"splash\""));
    EXPECT_EQ(Run({"preview", FFolder / "x.png", FArchive, "--entry", "Help\\Missing.txt"}), 1);
    EXPECT_THAT(FErrors, HasSubstr("no entry \"Help\\Missing.txt\""));
    // This entry exists, unlike the one before, but the preview cannot show its type, so the
    // message differs.
    EXPECT_EQ(Run({"preview", FFolder / "x.png", FArchive, "--entry", "Music\\Song.ogg"}), 1);
    EXPECT_THAT(FErrors, HasSubstr("cannot be opened"));
    EXPECT_EQ(Run({"info", FFolder / "x.png", FFolder / "missing.umod"}), 1);
    EXPECT_THAT(FErrors, HasSubstr("missing.umod"));
    // The four failing runs share this output path, so one check shows that none of them left a
    // picture.
    EXPECT_FALSE(PathExists(FFolder / "x.png"));
}

TEST(ScreenshotArguments, AreCheckedBeforeAnythingStarts) {
    // Options may stand between the positional arguments: the archive is still recognised after
    // --language and its value.
    const TScreenshotRequest request =
        ParseScreenshotArguments({"preview", "out.png", "--language", "German", "a.umod", "--entry", "A\\B.txt"});
    EXPECT_EQ(request.Window, "preview");
    EXPECT_EQ(request.Output, "out.png");
    EXPECT_EQ(request.Archive, "a.umod");
    EXPECT_EQ(request.Entry, "A\\B.txt");
    EXPECT_EQ(request.Language, "German");
    // Each row pairs arguments with a part of the expected message. In the second row "c" is one
    // positional too many; in the last, "games" is a valid page, but not for the main window.
    const std::pair<std::vector<std::string>, const char*> wrong[] = {
        {{"main"}, "Usage"},
        {{"main", "a.png", "b.umod", "c"}, "Usage"},
        {{"main", "a.png", "--entry"}, "--entry needs a value"},
        {{"main", "a.png", "--size", "3"}, "Unknown option"},
        {{"info", "a.png"}, "needs an archive"},
        {{"player", "a.png", "b.umod"}, "needs --entry"},
        {{"options", "a.png", "--page", "sound"}, "Unknown page \"sound\""},
        {{"main", "a.png", "--page", "games"}, "Unknown page"},
    };
    for (const auto& [arguments, message] : wrong)
        EXPECT_THAT([&] { ParseScreenshotArguments(arguments); },
                    ::testing::ThrowsMessage<Exception>(HasSubstr(message)));
}

}  // namespace
