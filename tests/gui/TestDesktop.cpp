// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The program on a real X display under a window manager: Xvfb with
// openbox, driven by xdotool and looked at with xwininfo, xprop and
// ImageMagick's import. Skipped where those programs are not installed.
#include "TestHelpers.h"
#include "app/mGraphics.h"
#include "fixtures/UmodWriter.h"
#include "platform/ProfileFile.h"
#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

namespace fs = std::filesystem;

namespace {

}  // namespace

inline void PrintTo(const QPoint& point, std::ostream* out) {
    *out << "(" << point.x() << ", " << point.y() << ")";
}

namespace {

const char* const kTools[] = {"Xvfb", "openbox", "xdotool", "xwininfo", "xprop", "import"};

// One X display with a window manager, of the screen size given
// ("1280x1024x24").
class TDisplay {
public:
    explicit TDisplay(const QString& screen = "1280x1024x24") {
        for (const char* tool : kTools)
            if (QStandardPaths::findExecutable(tool).isEmpty()) FMissing += QString(tool) + " ";
        if (!FMissing.isEmpty()) return;
        // Xvfb picks a free display and writes its number to the given descriptor.
        FServer.start("Xvfb", {"-displayfd", "1", "-screen", "0", screen, "-nolisten", "tcp"});
        QString number;
        while (!number.contains('\n') && FServer.waitForReadyRead(10000)) number += FServer.readAllStandardOutput();
        if (number.trimmed().isEmpty()) {
            FMissing = "a running Xvfb";
            return;
        }
        FName = ":" + number.trimmed();
        FWindowManager.setProcessEnvironment(Environment());
        FWindowManager.start("openbox", {});
        // The window manager is ready once it announces itself on the root window.
        for (int tries = 0; tries < 200 && !Tool("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}).contains("window id");
             ++tries)
            QThread::msleep(50);
    }
    ~TDisplay() {
        for (QProcess* process : {&FWindowManager, &FServer}) {
            process->terminate();
            if (!process->waitForFinished(5000)) process->kill();
            process->waitForFinished(5000);
        }
    }

    const QString& Missing() const { return FMissing; }

    QProcessEnvironment Environment() const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DISPLAY", FName);
        environment.insert("QT_QPA_PLATFORM", "xcb");
        return environment;
    }

    // Runs a tool on the display and returns what it printed.
    QString Tool(const QString& program, const QStringList& arguments) const {
        QProcess process;
        process.setProcessEnvironment(Environment());
        process.start(program, arguments);
        process.waitForFinished(20000);
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    // The id of the visible window whose title is exactly `title`, once it shows.
    QString WaitForWindow(const QString& title) const {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 20000) {
            const QString ids =
                Tool("xdotool", {"search", "--onlyvisible", "--name", "^" + QRegularExpression::escape(title) + "$"});
            if (!ids.trimmed().isEmpty()) return ids.split('\n').first().trimmed();
            QThread::msleep(50);
        }
        return {};
    }

    // Where the inside of a window lies on the screen.
    QPoint ClientPosition(const QString& window) const { return ClientBounds(window).topLeft(); }
    QRect ClientBounds(const QString& window) const {
        const QString info = Tool("xwininfo", {"-id", window});
        const auto value = [&](const char* name) {
            return QRegularExpression(QString(name) + ":\\s+(-?\\d+)").match(info).captured(1).toInt();
        };
        return {value("Absolute upper-left X"), value("Absolute upper-left Y"), value("Width"), value("Height")};
    }
    // The window with the window manager's frame around it.
    QRect FrameBounds(const QString& window) const {
        const QStringList extents = QRegularExpression("= (\\d+), (\\d+), (\\d+), (\\d+)")
                                        .match(Tool("xprop", {"-id", window, "_NET_FRAME_EXTENTS"}))
                                        .capturedTexts();
        if (extents.size() != 5) return {};
        return ClientBounds(window).adjusted(-extents[1].toInt(), -extents[3].toInt(), extents[2].toInt(),
                                             extents[4].toInt());
    }

    QImage Screenshot() const {
        QProcess process;
        process.setProcessEnvironment(Environment());
        process.start("import", {"-window", "root", "png:-"});
        process.waitForFinished(20000);
        return QImage::fromData(process.readAllStandardOutput(), "PNG");
    }

    // Keys as a user types them into a window.
    void Keys(const QString& window, const QStringList& keys) const {
        Tool("xdotool", QStringList{"windowactivate", "--sync", window, "key", "--clearmodifiers"} + keys);
    }

private:
    QString FMissing;
    QString FName;
    QProcess FServer;
    QProcess FWindowManager;
};

class Desktop : public ::testing::Test {
protected:
    static void SetUpTestSuite() { FDisplay = std::make_unique<TDisplay>(); }
    static void TearDownTestSuite() { FDisplay.reset(); }

    void SetUp() override {
        if (!FDisplay->Missing().isEmpty()) GTEST_SKIP() << "needs " << FDisplay->Missing().toStdString();
        // The program folder: the program, its pictures and its languages, with
        // settings of the test's own.
        const fs::path build = TARNWICK_BUILD_DIR;
        std::error_code linked;
        fs::create_hard_link(build / "tarnwick", FFolder / "tarnwick", linked);
        if (linked) fs::copy_file(build / "tarnwick", FFolder / "tarnwick");
        fs::copy_file(build / "TarnwickRes32.dll", FFolder / "TarnwickRes32.dll");
        fs::copy(fs::path(TARNWICK_SOURCE_DIR) / "dist/Languages", FFolder / "Languages");
        fs::create_directories(FFolder / "runtime");
        fs::permissions(FFolder / "runtime", fs::perms::owner_all);
    }
    void TearDown() override {
        if (FProgram.state() != QProcess::NotRunning) {
            FProgram.kill();
            FProgram.waitForFinished(5000);
        }
    }

    void WriteSettings(const std::string& main, const std::string& size = "700,500") {
        WriteBytes(FFolder / "Tarnwick.ini", "[Main]\nbNoManifest=False\nbLogFile=False\nLanguage=English\n"
                                             "HWndSize=" + size + "\nbMaximized=False\nFolderView=230\n"
                                             "StdExtract=False\nShell=True\n" + main);
    }
    std::string Setting(const char* key) { return TProfileFile(FFolder / "Tarnwick.ini").ReadString("Main", key); }

    void Start(const QStringList& arguments = {}, const TDisplay* display = nullptr,
               const QStringList& settings = {}) {
        QProcessEnvironment environment = (display ? display : FDisplay.get())->Environment();
        for (const QString& setting : settings) environment.insert(setting.section('=', 0, 0), setting.section('=', 1));
        environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(FFolder / "runtime"));
        FProgram.setProcessEnvironment(environment);
        FProgram.start(QString::fromStdString(FFolder / "tarnwick"), arguments);
        ASSERT_TRUE(FProgram.waitForStarted());
    }
    // Closes the main window as a user does, with the window manager's Alt+F4.
    void Close(const QString& window, const TDisplay* display = nullptr) {
        (display ? display : FDisplay.get())->Keys(window, {"alt+F4"});
        ASSERT_TRUE(FProgram.waitForFinished(20000));
        EXPECT_EQ(FProgram.exitCode(), 0);
    }

    static std::unique_ptr<TDisplay> FDisplay;
    TTestFolder FFolder;
    QProcess FProgram;
};

std::unique_ptr<TDisplay> Desktop::FDisplay;

TEST_F(Desktop, TheWindowComesBackWhereItWasLeft) {
    WriteSettings("Splash=False\nHWndPos=120,90\n");
    QPoint expected(120, 90);
    for (int start = 1; start <= 3; ++start) {
        Start();
        const QString window = FDisplay->WaitForWindow("Tarnwick");
        ASSERT_FALSE(window.isEmpty());
        EXPECT_EQ(FDisplay->ClientPosition(window), expected) << "start " << start;
        if (start == 2) {
            // Moved by the user in between: it comes back at its new place.
            FDisplay->Tool("xdotool", {"windowmove", "--sync", window, "300", "200"});
            expected = FDisplay->ClientPosition(window);
        }
        Close(window);
        EXPECT_EQ(Setting("HWndPos"), std::to_string(expected.x()) + "," + std::to_string(expected.y()))
            << "start " << start;
        EXPECT_EQ(Setting("HWndSize"), "700,500");
    }
}

TEST_F(Desktop, TheSplashIsDrawn) {
    WriteSettings("Splash=True\nHWndPos=50,50\n");
    Start();
    ASSERT_FALSE(FDisplay->WaitForWindow("About").isEmpty());
    QThread::msleep(500);
    const QImage screen = FDisplay->Screenshot();
    SetProgramFolder(FFolder.Path());
    const QImage splash = TResourceLibrary().Bitmap("TARNWICK_SPLASH").toImage();
    SetProgramFolder("");
    ASSERT_FALSE(screen.isNull());
    // Centred on the screen; the picture's corners are free of text.
    const QPoint origin((screen.width() - splash.width()) / 2, (screen.height() - splash.height()) / 2);
    for (const QPoint at : {QPoint(5, 5), QPoint(392, 5), QPoint(5, 277), QPoint(200, 140)})
        EXPECT_EQ(screen.pixel(origin + at), splash.pixel(at)) << at.x() << "," << at.y();
    Close(FDisplay->WaitForWindow("Tarnwick"));
}

TEST_F(Desktop, TheAboutWindowIsAFixedDialogThatEscapeLeavesOpen) {
    WriteSettings("Splash=False\nHWndPos=50,50\n");
    Start();
    const QString main = FDisplay->WaitForWindow("Tarnwick");
    ASSERT_FALSE(main.isEmpty());
    FDisplay->Keys(main, {"alt+h", "b"});
    const QString about = FDisplay->WaitForWindow("About");  // the title is exactly the caption
    ASSERT_FALSE(about.isEmpty());
    const QString hints = FDisplay->Tool("xprop", {"-id", about, "WM_NORMAL_HINTS", "_NET_WM_ALLOWED_ACTIONS"});
    EXPECT_TRUE(hints.contains("program specified minimum size: 398 by 283")) << hints.toStdString();
    EXPECT_TRUE(hints.contains("program specified maximum size: 398 by 283")) << hints.toStdString();
    EXPECT_FALSE(hints.contains("_NET_WM_ACTION_MAXIMIZE")) << hints.toStdString();

    FDisplay->Keys(about, {"Escape"});
    QThread::msleep(300);
    EXPECT_EQ(FDisplay->WaitForWindow("About"), about);
    FDisplay->Keys(about, {"Return"});  // OK
    QElapsedTimer waited;
    waited.start();
    while (!FDisplay->Tool("xdotool", {"search", "--onlyvisible", "--name", "^About$"}).isEmpty() &&
           waited.elapsed() < 10000)
        QThread::msleep(50);
    EXPECT_TRUE(FDisplay->Tool("xdotool", {"search", "--onlyvisible", "--name", "^About$"}).isEmpty());
    Close(main);
}

// The program is stopped once the run has written its first files, and the
// screen then shows the window as it was before the menu opened.
TEST_F(Desktop, AMenuThatStartsABulkExtractionLeavesNoImage) {
    TUmodWriter archive;
    // Enough files that the run is still under way when it is stopped.
    const int entries = 20000;
    for (int n = 0; n < entries; ++n) archive.Add("Data\\File" + std::to_string(n) + ".bin", std::string(2048, 'x'));
    archive.Save(FFolder / "Many.umod");
    const std::string out = FFolder / "out";
    fs::create_directories(out);
    WriteSettings("Splash=False\nHWndPos=50,50\nDestPath=" + out + "\n");
    Start({QString::fromStdString(FFolder / "Many.umod")});
    const QString main = FDisplay->WaitForWindow("Tarnwick");
    ASSERT_FALSE(main.isEmpty());
    QThread::msleep(500);
    const QImage before = FDisplay->Screenshot();

    FDisplay->Tool("xdotool", {"windowactivate", "--sync", main, "key", "--delay", "150", "alt+f", "s", "a"});
    const auto written = [&] {
        std::error_code error;
        return static_cast<int>(std::distance(fs::recursive_directory_iterator(out, error), {}));
    };
    QElapsedTimer waited;
    waited.start();
    while (written() == 0 && waited.elapsed() < 20000) QThread::usleep(200);
    ::kill(static_cast<pid_t>(FProgram.processId()), SIGSTOP);
    const QImage during = FDisplay->Screenshot();
    const int writtenThen = written();
    ::kill(static_cast<pid_t>(FProgram.processId()), SIGCONT);
    ASSERT_GT(writtenThen, 0);
    ASSERT_LT(writtenThen, entries) << "the run ended before it could be looked at";

    // Below the menu bar, where the menus opened, down to the file list's
    // bottom, where the progress panel shows.
    const QPoint client = FDisplay->ClientPosition(main);
    const QRect area(client + QPoint(0, 25), QSize(700, 380));
    int differing = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) differing += before.pixel(x, y) != during.pixel(x, y);
    EXPECT_EQ(differing, 0);
    while (written() < entries + 1 && waited.elapsed() < 60000) QThread::msleep(20);  // the files and their folder
    Close(main);
}

// The cases that differ between the offscreen screen and a real X display,
// run by the window tests on this display.
TEST_F(Desktop, WindowCasesHoldOnARealDisplay) {
    QProcess cases;
    cases.setProcessEnvironment(FDisplay->Environment());
    cases.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=ScreenDepth.*"});
    ASSERT_TRUE(cases.waitForFinished(60000));
    EXPECT_EQ(cases.exitCode(), 0) << cases.readAllStandardOutput().toStdString();
}

struct ScreenCase {
    const char* Name;
    QString Screen;
    QStringList Environment;
    std::string Size;
    std::string Position;
};

void PrintTo(const ScreenCase& screenCase, std::ostream* out) {
    *out << screenCase.Name;
}

// Settings from another screen: the whole window, title bar and frame, ends
// up on this one. Each case has a display of its own size.
class DesktopScreens : public Desktop, public ::testing::WithParamInterface<ScreenCase> {};

const ScreenCase kScreenCases[] = {
    {"SavedOn1920x1080", "1280x800x24", {}, "1700,950", "100,60"},
    {"SavedOffTheScreen", "1280x800x24", {}, "700,500", "1500,850"},
    {"ScaleFactor2", "1920x1080x24", {"QT_SCALE_FACTOR=2"}, "780,560", "120,90"},
};

INSTANTIATE_TEST_SUITE_P(Screens, DesktopScreens, ::testing::ValuesIn(kScreenCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_P(DesktopScreens, AWindowSavedForAnotherScreenOpensWhollyOnThisOne) {
    const ScreenCase& c = GetParam();
    const TDisplay display(c.Screen);
    ASSERT_EQ(display.Missing(), "");
    WriteSettings("Splash=False\nHWndPos=" + c.Position + "\n", c.Size);
    Start({}, &display, c.Environment);
    const QString window = display.WaitForWindow("Tarnwick");
    ASSERT_FALSE(window.isEmpty());
    const QRect screen(QPoint(0, 0), QSize(c.Screen.section('x', 0, 0).toInt(), c.Screen.section('x', 1, 1).toInt()));
    QRect frame;
    QElapsedTimer waited;
    waited.start();
    while (!screen.contains(frame = display.FrameBounds(window)) && waited.elapsed() < 5000) QThread::msleep(50);
    EXPECT_TRUE(screen.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                        << frame.height();
    Close(window, &display);
}

}  // namespace
