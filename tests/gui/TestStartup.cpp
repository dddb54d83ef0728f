// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "GuiHelpers.h"
#include "TestHelpers.h"
#include "app/fSplash.h"
#include "app/mDialogs.h"
#include "app/mErrors.h"
#include "app/mFunctions.h"
#include "app/mGraphics.h"
#include "app/mInstanceHandoff.h"
#include "app/mStartup.h"
#include "browser/fMain.h"
#include "controls/IconFile.h"
#include "fixtures/UmodWriter.h"
#include "platform/Exception.h"
#include "platform/InstanceChannel.h"
#include "platform/SingleInstance.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QDialog>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using ::testing::ElementsAre;

namespace {

// Sets the program folder for the life of the object. The destructor clears it instead of putting
// back an earlier folder, so one of these inside the scope of another would leave the outer one
// without effect.
class ProgramFolderIs {
public:
    explicit ProgramFolderIs(const std::string& folder) { SetProgramFolder(folder); }
    ~ProgramFolderIs() { SetProgramFolder(""); }
};

TEST(ResourceLibrary, HoldsEveryPictureAtItsSize) {
    const ProgramFolderIs folder(TARNWICK_BUILD_DIR);
    const TResourceLibrary library;
    ASSERT_TRUE(library.Loaded());
    // Each size is width by height, so MENU has to be 14 * 16 = 224 pixels wide and 16 high.
    const std::pair<const char*, QSize> bitmaps[] = {
        {"MENU", {14 * 16, 16}},         {"BROWSEFOLDER", {32, 16}},  {"MNU_OPTIONS", {16, 16}},
        {"MNU_ADDITIONAL", {16, 16}},    {"IMG_GAMEINSTALL", {16, 16}}, {"MNU_INSTALL", {16, 16}},
        {"LST_GAMEFOLDER", {16, 16}},    {"IMG_PREVIEW", {16, 16}},   {"TARNWICK_SPLASH", {398, 283}},
    };
    for (const auto& [name, size] : bitmaps) EXPECT_EQ(library.Bitmap(name).size(), size) << name;
    // The icons are read as files below the library's module path, because the check needs their
    // raw bytes and not one decoded picture.
    for (const char* icon : {"UMODFILE", "FOLDERCLOSED", "FOLDEROPEN", "UFILE"}) {
        QFile file(library.Module() + "/" + icon + ".ico");
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << icon;
        const QByteArray data = file.readAll();
        std::vector<std::pair<int, int>> entries;
        for (const TIconDirEntry& entry : ReadIconDirectory(data.toStdString()))
            entries.emplace_back(entry.Width, entry.BitCount);
        // The order counts as well as the content: three entries 16 pixels wide with 4, 8 and 32
        // bits, then two 32 pixels wide with 8 and 32 bits. An extra entry fails too.
        EXPECT_THAT(entries, ElementsAre(std::pair(16, 4), std::pair(16, 8), std::pair(16, 32), std::pair(32, 8),
                                         std::pair(32, 32)))
            << icon;
    }
    // An unknown name has to throw, so a caller never gets an empty bitmap without being told.
    EXPECT_THROW(library.Bitmap("NO_SUCH_PICTURE"), Exception);
}

TEST(ResourceLibrary, AMissingLibraryGivesTheFatalMessage) {
    TTestFolder empty;
    const ProgramFolderIs folder(empty.Path());
    EXPECT_FALSE(ResourceLibraryExists());
    const TShownBox box = CloseMessageBoxOf([] { ShowMissingLibrary(); });
    EXPECT_EQ(box.Text, "Fatal Error:\n\nCould not find TarnwickRes32.dll for execution.\n"
                        "Please re-install Tarnwick or contact the support.");
    EXPECT_EQ(box.Icon, QMessageBox::Critical);
    EXPECT_EQ(box.Buttons.size(), 1);
    // The fatal path must leave the folder as it was, without a settings file written on the way
    // out.
    EXPECT_FALSE(PathExists(empty / "Tarnwick.ini"));
}

// A resource library in `folder` that holds one small bitmap of each name.
void WriteResourceLibrary(const std::string& folder, const std::vector<std::string>& bitmaps) {
    // The list for the resource compiler grows in the same loop that saves the pictures, so it
    // names exactly the files that exist.
    std::string qrc = "<RCC><qresource prefix=\"/TarnwickRes32\">";
    for (const std::string& name : bitmaps) {
        QImage picture(16, 16, QImage::Format_RGB888);
        picture.fill(Qt::red);
        // An ASSERT in a helper leaves only the helper. The calling test goes on, and its later
        // checks run against an incomplete library.
        ASSERT_TRUE(picture.save(QString::fromStdString(folder + "/" + name + ".bmp"), "BMP"));
        qrc += "<file>" + name + ".bmp</file>";
    }
    WriteBytes(folder + "/pictures.qrc", qrc + "</qresource></RCC>");
    QProcess rcc;
    // The output name and the names in the list are relative, so the compiler has to run inside
    // the folder.
    rcc.setWorkingDirectory(QString::fromStdString(folder));
    // With --binary the compiler writes a resource file that can be registered at run time, not
    // C++ source. It gets the name under which the program looks for its library.
    rcc.start(TARNWICK_RCC, {"--binary", "-o", "TarnwickRes32.dll", "pictures.qrc"});
    ASSERT_TRUE(rcc.waitForFinished());
    ASSERT_EQ(rcc.exitCode(), 0) << rcc.readAllStandardError().toStdString();
}

TEST(ResourceLibrary, ALibraryWithoutTheSplashPictureIsReportedAndTheWindowStays) {
    TTestFolder folder;
    const ProgramFolderIs programFolder(folder.Path());
    // The library exists and holds MENU, so what fails is the lookup of one picture and not the
    // loading of the library.
    WriteResourceLibrary(folder.Path(), {"MENU"});
    // Declared outside the lambda, so the window outlives the message box and can be examined
    // afterwards.
    std::unique_ptr<TfrmSplash> splash;
    const TShownBox box = CloseMessageBoxOf([&] { splash = std::make_unique<TfrmSplash>(); });
    EXPECT_EQ(box.Title, "Tarnwick");
    EXPECT_EQ(box.Text, "Resource TARNWICK_SPLASH not found");
    EXPECT_EQ(box.Icon, QMessageBox::Critical);
    // A pointer that is set shows that the constructor finished: the error was reported inside it
    // and did not leave it as an exception.
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->Label3->text(), "Build: v1.4 [09.06.2004]");
    EXPECT_TRUE(splash->Image1->pixmap().isNull());
}

TEST(Splash, StaysTwoSecondsWhileTheWindowSystemIsServed) {
    const ProgramFolderIs folder(TARNWICK_BUILD_DIR);
    TfrmSplash splash;
    std::vector<bool> visible;
    // Both timers are started before ShowAsSplash, which returns only when the splash is over.
    // They can fire only if that call handles events while it waits.
    QTimer::singleShot(100, [&] { visible.push_back(splash.isVisible()); });
    QTimer::singleShot(1900, [&] { visible.push_back(splash.isVisible()); });
    splash.ShowAsSplash();
    // Two entries mean that both timers fired before the call returned, the later one at 1900 ms.
    // A wait that blocked the event loop would leave the list empty.
    EXPECT_THAT(visible, ElementsAre(true, true));
    EXPECT_FALSE(splash.isVisible());
}

TEST(AboutWindow, ItsLinkOpensOnALeftClickOnly) {
    TfrmSplash about;
    TUrlRecorder opened;
    // The other two buttons come first, while the list of opened addresses is still empty, so an
    // address opened by either of them shows up in the next check.
    for (Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) QTest::mouseClick(about.SensitiveLabel1, button);
    EXPECT_THAT(opened.Opened, ElementsAre());
    QTest::mouseClick(about.SensitiveLabel1, Qt::LeftButton);
    EXPECT_THAT(opened.Opened, ElementsAre(MAKER_WEB_ADDRESS));
}

TEST(MessageBoxes, TakeTheirCaptionsFromTheLanguage) {
    TTestFolder folder;
    const ProgramFolderIs programFolder(folder.Path());
    fs::create_directories(folder / "Languages");
    // The numbers are the keys by which the message boxes find their texts. Here 22 is the message
    // itself, 28 the button, and 33 and 34 the captions for a question and an error.
    WriteBytes(folder / "Languages/Test.lng",
               "[SomeStuff]\r\n22=No help here.\r\n28=Fine\r\n32=Note\r\n33=Sure?\r\n34=Oops\r\n");
    TProgramContext context;
    context.SetLanguage("Test");
    const TShownBox error = CloseMessageBoxOf([] { LangErrorBox(22); });
    EXPECT_EQ(error.Title, "Oops");
    EXPECT_EQ(error.Text, "No help here.");
    EXPECT_THAT(error.Buttons, ElementsAre("Fine"));
    // One caption is given for two buttons: it replaces the text of Yes, and No keeps its usual
    // "&No".
    const TShownBox question = CloseMessageBoxOf(
        [] { LangMessageDlg("Go on?", mtConfirmation, QMessageBox::Yes | QMessageBox::No, {"Ja"}); });
    EXPECT_EQ(question.Title, "Sure?");
    EXPECT_TRUE(question.Buttons.contains("Ja"));
    EXPECT_TRUE(question.Buttons.contains("&No"));
}

// An installed program (its settings without write permission) run with a
// home that cannot be written: the window starts with the shipped settings
// and its language, then says which folder the settings need; closing it
// saves nothing and says nothing more.
TEST(Start, SettingsThatCannotBeSavedAreToldOnceTheWindowHasStarted) {
    TTestFolder folder;
    const ProgramFolderIs programFolder(folder.Path());
    const TScopedEnvironment tmp(kTempVariable, folder.Path().c_str());
    const TScopedEnvironment config(kConfigVariable, (folder / "home/config").c_str());
    // A plain file stands where a folder is needed, so creating home/config fails for every user,
    // even for one whom permission bits do not stop.
    WriteBytes(folder / "home", "a file where the home folder would be");
    fs::create_directories(folder / "Languages");
    WriteBytes(folder / "Languages/English.lng",
               "[frmMain]\r\n1=&Datei\r\n[SomeStuff]\r\n28=Fine\r\n70=Not saved:\r\n71=Changes are lost.\r\n");
    // Kept in a variable so that the file can be compared byte for byte after the window has
    // closed.
    const std::string shipped = "[Main]\r\nbNoManifest=False\r\nbLogFile=False\r\nLanguage=English\r\n"
                                "HWndSize=640,480\r\nHWndPos=0,0\r\nStdExtract=False\r\nShell=False\r\n";
    WriteBytes(folder / "Tarnwick.ini", shipped);
    ASSERT_EQ(::chmod((folder / "Tarnwick.ini").c_str(), 0444), 0);
    TProgramContext context;

    TWindows windows = CreateWindows(context);
    // The event loop runs on for 300 ms after show(), so a notice that is raised only once the
    // window has started is caught as well.
    const TShownBox notice = CloseMessageBoxOf([&] {
        windows.frmMain->show();
        QTest::qWait(300);
    });
    EXPECT_EQ(notice.Text.toStdString(), "Not saved: \"" + folder / "home/config/Tarnwick\"\n\nChanges are lost.");
    EXPECT_THAT(notice.Buttons, ElementsAre("Fine"));
    // The menu text comes from the language file, which shows that the read-only settings were
    // still read and applied.
    EXPECT_EQ(windows.frmMain->menuBar()->actions().first()->text(), "&Datei");
    // An empty text stands for no box at all: the failed save was already announced and is not
    // repeated on closing.
    const TShownBox onClose = CloseMessageBoxOf([&] { windows.frmMain->close(); });
    EXPECT_TRUE(onClose.Text.isEmpty());
    EXPECT_EQ(ReadBytes(folder / "Tarnwick.ini"), shipped);
    // The window is deleted here, before the context declared above it goes out of scope, because
    // it was created with that context.
    delete windows.frmMain;
}

// An object whose event handler fails.
class TFailingObject : public QObject {
public:
    // Throws for whatever event arrives, so the test does not depend on a particular event type.
    bool event(QEvent*) override { throw Exception("Something broke."); }
};

TEST(ErrorHandler, ShowsAnErrorThatLeavesAnEventHandlerAndGoesOn) {
    TFailingObject failing;
    const TShownBox box = CloseMessageBoxOf([&] {
        QEvent event(QEvent::User);
        // sendEvent delivers within this call. If the exception were not turned into a message box
        // on the way, it would escape from the lambda and the test would fail.
        QCoreApplication::sendEvent(&failing, &event);
    });
    EXPECT_EQ(box.Title, "Tarnwick");
    EXPECT_EQ(box.Text, "Something broke.");
    EXPECT_EQ(box.Icon, QMessageBox::Critical);
}

// Runs the program and waits at most five seconds for it to end.
int RunProgram(const std::string& runtime) {
    // The result is the program's exit code, -1 if a signal ended it, or -2 if it had to be
    // killed. A failed execl gives 127, so it cannot be mistaken for a normal end with 0.
    const pid_t child = ::fork();
    if (child == 0) {
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        const std::string program = std::string(TARNWICK_BUILD_DIR) + "/tarnwick";
        ::execl(program.c_str(), program.c_str(), "/no/such/archive.umod", nullptr);
        ::_exit(127);
    }
    // 500 rounds of 10 ms make up the five seconds. A blocking wait would hang the test if the
    // program opened its window and stayed.
    for (int waited = 0; waited < 500; ++waited) {
        int status = 0;
        // With WNOHANG the call returns 0 while the child still runs, so only the child's own id
        // ends the loop.
        if (::waitpid(child, &status, WNOHANG) == child) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    return -2;  // still running
}

// As any program on the command line: no display, no window, no lock.
TEST(CommandLine, HelpAndVersionPrintWithoutADisplay) {
    for (const char* option : {"--help", "--version"}) {
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* display : {"DISPLAY", "WAYLAND_DISPLAY"}) environment.remove(display);
        // The xcb platform cannot start without a display. An exit code of 0 therefore shows that
        // the options are answered before any window system is needed.
        environment.insert("QT_QPA_PLATFORM", "xcb");
        program.setProcessEnvironment(environment);
        program.start(QString(TARNWICK_BUILD_DIR) + "/tarnwick", {option});
        ASSERT_TRUE(program.waitForFinished(10000)) << option;
        EXPECT_EQ(program.exitCode(), 0) << option;
        EXPECT_EQ(program.readAllStandardError(), "") << option;
        const QString out = QString::fromUtf8(program.readAllStandardOutput());
        if (std::string(option) == "--help")
            EXPECT_TRUE(out.startsWith("Usage: tarnwick [ARCHIVE]\n")) << out.toStdString();
        else
            EXPECT_EQ(out, "tarnwick " TARNWICK_VERSION "\n");
    }
}

TEST(SingleInstance, ASecondStartEndsAtOnce) {
    TTestFolder runtime;
    TScopedEnvironment environment("XDG_RUNTIME_DIR", runtime.Path().c_str());
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    // The holder has to be a process of its own, since the test is about a lock between processes
    // and about its release when the holder dies.
    const pid_t holder = ::fork();
    if (holder == 0) {
        const TSingleInstanceLock lock("TW14");
        const char acquired = lock.Acquired() ? 'y' : 'n';
        (void)!::write(ready[1], &acquired, 1);
        ::pause();
        ::_exit(0);
    }
    char acquired = 0;
    // Waits until the child has tried for the lock. Without this the parent could ask first, get
    // the lock itself and fail the next check by chance.
    ASSERT_EQ(::read(ready[0], &acquired, 1), 1);
    EXPECT_EQ(acquired, 'y');
    EXPECT_FALSE(TSingleInstanceLock("TW14").Acquired());
    // The real program finds the lock taken and has to end by itself with 0; -2 would mean that it
    // stayed open.
    EXPECT_EQ(RunProgram(runtime.Path()), 0);

    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    // SIGKILL runs no destructor, so the release comes from the system. The waitpid before this
    // line makes sure that the process is gone by now.
    EXPECT_TRUE(TSingleInstanceLock("TW14").Acquired());  // released with the process
}

// A running window that holds the lock, and second starts of the real
// program beside it, each in the folder of the test.
class SecondStart : public ::testing::Test {
protected:
    void SetUp() override {
        TUmodWriter writer;
        writer.Add("Readme.txt", "read me");
        writer.Save(FFolder / "Pack.umod");
        // Shell stays off while the window shows: the test's own arguments are no archive.
        WriteSettings("False");
        ASSERT_TRUE(FLock.Acquired());
        FWindow.show();
        // Shell is turned on only after the window has shown, so it applies to the second starts
        // and not to this window's own start.
        WriteSettings("True");
        ASSERT_TRUE(FListener.Listening());
        // Another window takes the focus first. Otherwise FWindow would be active from the start,
        // and CameToTheFront would prove nothing.
        FOther.show();
        FOther.activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &FOther; }, 5000));
    }
    // Runs before the members are destroyed, so FWindow and FContext go when the program folder is
    // already cleared.
    void TearDown() override {
        SetProgramFolder("");
    }
    // Writes the whole file each time, and only the Shell value differs. A test may call it again
    // between two starts to change the setting.
    void WriteSettings(const std::string& shell) {
        WriteBytes(FFolder / "Tarnwick.ini", "[Main]\r\nbNoManifest=False\r\nbLogFile=False\r\nHWndSize=640,480\r\n"
                                             "HWndPos=0,0\r\nStdExtract=False\r\nShell=" + shell + "\r\n");
    }
    // Starts the program as the file manager would, from another folder.
    int StartAgain(const QStringList& arguments) {
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(FRuntime));
        program.setProcessEnvironment(environment);
        program.setWorkingDirectory(QString::fromStdString(FFolder.Path()));
        program.start(QString(TARNWICK_BUILD_DIR) + "/tarnwick", arguments);
        // Gives -1 if the program did not start or did not end in time. This wait does not run the
        // test's event loop, so callers wait separately for what the window does.
        if (!program.waitForFinished(10000)) return -1;
        return program.exitCode();
    }
    bool CameToTheFront() {
        return QTest::qWaitFor([&] { return QApplication::activeWindow() == &FWindow; }, 5000);
    }

    // The order of the members matters, as they are built from top to bottom. The folder comes
    // first, then the runtime directory that the lock and the listener need, then the program
    // folder for the context and the window. The handoff comes after the listener and the window
    // it joins, and destruction runs the other way round.
    TTestFolder FFolder;
    const std::string FRuntime = FFolder.Path();  // private, as made; the lock and socket go here
    TScopedEnvironment FRuntimeDir{"XDG_RUNTIME_DIR", FRuntime.c_str()};
    ProgramFolderIs FProgramFolder{FFolder.Path()};
    TSingleInstanceLock FLock{"TW14"};
    TInstanceListener FListener{"TW14"};
    TProgramContext FContext;
    TfrmMain FWindow{FContext};
    TInstanceHandoff FHandoff{FListener, &FWindow};
    QWidget FOther;
};

TEST_F(SecondStart, HandsItsArchiveToTheRunningWindow) {
    EXPECT_EQ(StartAgain({"Pack.umod"}), 0);  // relative to the second start's folder
    // The hand-over is handled by this process's event loop, which qWaitFor keeps running. A plain
    // check right after the start could come too early.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !FWindow.CurrentUMod().empty(); }, 5000));
    EXPECT_EQ(FWindow.CurrentUMod(), FFolder / "Pack.umod");
    EXPECT_TRUE(CameToTheFront());
}

// The bytes of the name, not their text, go to the running window.
TEST_F(SecondStart, HandsOverANameThatIsNotUtf8) {
    // The byte E9 followed by a full stop is no valid UTF-8 sequence, so any conversion to text
    // and back would change the name.
    const std::string cafe = FFolder / "Caf\xE9.umod";
    WriteBytes(cafe, ReadBytes(FFolder / "Pack.umod"));
    std::string program = "tarnwick";
    std::string argument = cafe;
    char* argv[] = {program.data(), argument.data(), nullptr};
    // Called directly and not through StartAgain, whose arguments are QStrings and could not carry
    // this byte unchanged.
    ASSERT_TRUE(HandToRunningInstance("TW14", 2, argv));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !FWindow.CurrentUMod().empty(); }, 5000));
    EXPECT_EQ(FWindow.CurrentUMod(), cafe);
}

TEST_F(SecondStart, WithoutAnArchiveOrWithShellOffOnlyBringsTheWindowToTheFront) {
    EXPECT_EQ(StartAgain({}), 0);
    EXPECT_TRUE(CameToTheFront());
    EXPECT_TRUE(FWindow.CurrentUMod().empty());

    WriteSettings("False");
    // The first half left FWindow active. The focus has to move away again, or the check after the
    // second start would pass without any effect.
    FOther.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &FOther; }, 5000));
    EXPECT_EQ(StartAgain({QString::fromStdString(FFolder / "Pack.umod")}), 0);
    EXPECT_TRUE(CameToTheFront());
    EXPECT_TRUE(FWindow.CurrentUMod().empty());
}

TEST_F(SecondStart, AnArchiveWaitsWhileADialogHoldsTheWindow) {
    QDialog dialog(&FWindow);
    // Starts as true, so the test also fails if the timer never gets as far as the check.
    bool openWhileShown = true;
    // exec() blocks until the dialog closes, so the work is queued beforehand and runs inside the
    // dialog's own event loop.
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(SendToInstance("TW14", FFolder / "Pack.umod"));
        QTest::qWait(600);  // a few rounds of the window's retries
        openWhileShown = !FWindow.CurrentUMod().empty();
        dialog.reject();
    });
    dialog.exec();
    EXPECT_FALSE(openWhileShown);
    // The archive was held back and not dropped: it opens once the dialog is gone, without being
    // sent again.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !FWindow.CurrentUMod().empty(); }, 5000));
}

}  // namespace
