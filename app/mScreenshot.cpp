// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/mScreenshot.h"

#include "app/fSplash.h"
#include "app/mErrors.h"
#include "app/mFunctions.h"
#include "app/mGraphics.h"
#include "app/mLanguage.h"
#include "app/mLanguageApply.h"
#include "app/mStartup.h"
#include "audio/AudioObject.h"
#include "audio/fPlayer.h"
#include "browser/fMain.h"
#include "browser/mTree.h"
#include "install/fInstall.h"
#include "install/fUninstall.h"
#include "options/fOptions.h"
#include "platform/Exception.h"
#include "platform/TempFolder.h"
#include "umod/ut_umods.h"
#include "viewers/fPreview.h"
#include "viewers/fUModInfo.h"
#include "viewers/mPreviewText.h"

#include <QAbstractButton>
#include <QAction>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPixmap>
#include <QTableView>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <filesystem>
#include <iostream>

namespace {

// Brings up one window of the program, saves its picture as a PNG file and ends with an exit
// status. The arguments are checked against the table of windows before the application is made;
// then the temporary folder, the context and the windows are set up and TScreenshot runs the event
// loop. In that loop Prepare drives the main window once, while Poll looks at the wanted window
// every 50 ms. A modal command keeps Prepare waiting, so it is Poll, called from the dialog's own
// loop, that takes the picture and has Finish close the dialog.
const char* const kOption = "--screenshot";
constexpr int kPollMilliseconds = 50;
// Polls that the window must stay up, laid out and idle, before its picture.
constexpr int kSettlingPolls = 3;
constexpr int kGiveUpMilliseconds = 30000;
// How long the player plays before its picture, so that the time, the
// progress and the meters show it playing.
constexpr int kPlayingMilliseconds = 1200;
// The quality that makes Qt compress a PNG file the most.
constexpr int kSmallestPng = 0;

// One window that can be shown: the main window's command that opens it as
// the user would, and where the window is.
struct TWindowShot {
    const char* Name;
    // Both needs are checked while the arguments are parsed, so a missing archive or entry is
    // reported before a window is made.
    bool NeedsArchive;
    bool NeedsEntry;
    // Functions rather than pointers to the objects, because the table exists before the windows
    // do.
    QAction* (*Command)(TfrmMain&);  // none for the main window itself
    QWidget* (*Window)(const TWindows&);
};

// The one list of names: parsing, the error text and ScreenshotWindows all go through it, in this
// order.
const TWindowShot kShots[] = {
    {"main", false, false, nullptr, [](const TWindows& w) -> QWidget* { return w.frmMain; }},
    {"about", false, false, [](TfrmMain& m) { return m.actAbout; },
     [](const TWindows& w) -> QWidget* { return w.frmSplash; }},
    {"preview", true, true, [](TfrmMain& m) { return m.actPreview; },
     [](const TWindows& w) -> QWidget* { return w.frmPreview; }},
    {"info", true, false, [](TfrmMain& m) { return m.actUModInfo; },
     [](const TWindows& w) -> QWidget* { return w.frmUModInfo; }},
    {"install", true, false, [](TfrmMain& m) { return m.actInstall; },
     [](const TWindows& w) -> QWidget* { return w.frmInstall; }},
    {"uninstall", false, false, [](TfrmMain& m) { return m.actDeinstall; },
     [](const TWindows& w) -> QWidget* { return w.frmUninstall; }},
    {"options", false, false, [](TfrmMain& m) { return m.actOptions; },
     [](const TWindows& w) -> QWidget* { return w.frmOptions; }},
    {"player", true, true, [](TfrmMain& m) { return m.actPlayPreview; },
     [](const TWindows& w) -> QWidget* { return w.frmPlayer; }},
};

// The options dialog's pages by name, in tab order.
int OptionsPage(const std::string& name) {
    const char* const pages[] = {"general", "games"};
    const auto found = std::find(std::begin(pages), std::end(pages), name);
    // The index goes straight to the tab widget, so the names must keep the order of the tabs:
    // "games" gives 1. An unknown name gives -1, which parsing refuses.
    return found == std::end(pages) ? -1 : static_cast<int>(found - std::begin(pages));
}

const TWindowShot* FindShot(const std::string& name) {
    for (const TWindowShot& shot : kShots)
        if (name == shot.Name) return &shot;
    // Parsing turns null into an error, which lets RunScreenshot use the result unchecked.
    return nullptr;
}

std::string WindowList() {
    std::string list;
    for (const TWindowShot& shot : kShots) list += (list.empty() ? "" : ", ") + std::string(shot.Name);
    return list;
}

// The temporary folder of this run alone, so that the logo it extracts and
// the folder it deletes at the end are never those of a running Tarnwick.
class TOwnTempFolder {
public:
    TOwnTempFolder() {
        // The folder is made inside the temporary folder in force so far and only then takes its
        // place. If it cannot be made, the exception ends the run with status 1.
        FPath = CreateUniqueFolder(GetTempDir(), "tarnwick-screenshot-");
        UseTempDir(FPath);
    }
    // Links inside are removed, never followed.
    ~TOwnTempFolder() {
        std::error_code ignored;
        // The form with an error code, since an exception leaving a destructor would end the
        // process. A folder that cannot be removed stays behind.
        std::filesystem::remove_all(FPath, ignored);
    }
    // A copy would delete the folder while the other object still uses it.
    TOwnTempFolder(const TOwnTempFolder&) = delete;
    TOwnTempFolder& operator=(const TOwnTempFolder&) = delete;

private:
    std::string FPath;
};

void Click(QWidget* viewport, const QRect& item) {
    // Item rectangles are in viewport coordinates, so the events go to the viewport and not to the
    // view around it.
    const QPoint at = item.center();
    // Sent, not posted: the view has handled the press and the release by the time Click returns,
    // and SelectEntry builds on that.
    QMouseEvent press(QEvent::MouseButtonPress, at, viewport->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(viewport, &press);
    // The released button is named as the cause, but no button counts as held any more.
    QMouseEvent release(QEvent::MouseButtonRelease, at, viewport->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(viewport, &release);
}

QTreeWidgetItem* FolderNode(QTreeWidget* tree, const std::string& folder) {
    // An empty folder skips the loop and gives this root item itself.
    QTreeWidgetItem* node = tree->topLevelItem(0);
    size_t start = 0;
    while (node && !folder.empty() && start <= folder.size()) {
        // One path part per round. For "System\Maps" the first round takes 0 to 6 and the second 7
        // to 11, where no further backslash is found and the length serves as the end; start is
        // then 12 and the loop stops.
        const size_t end = std::min(folder.find('\\', start), folder.size());
        // The tree is searched by its visible labels, so the part is brought into the same form
        // first.
        const QString text = Shown(CapitalizeName(folder.substr(start, end - start)));
        QTreeWidgetItem* parent = node;
        // Stays null when no child matches, which ends the walk and tells the caller that the
        // folder is not in the tree.
        node = nullptr;
        for (int i = 0; i < parent->childCount() && !node; ++i)
            if (parent->child(i)->text(0) == text) node = parent->child(i);
        start = end + 1;
    }
    return node;
}

int EntryIndex(const std::vector<std::string_view>& names, const std::string& wanted) {
    std::string name = wanted;
    // Entry names use backslashes, so "System/Core.u" is looked up as "System\Core.u".
    std::replace(name.begin(), name.end(), '/', '\\');
    const auto exact = std::find(names.begin(), names.end(), name);
    // An exact name wins; the looser search decides only when there is none.
    return exact != names.end() ? static_cast<int>(exact - names.begin()) : FindPreviewEntry(names, name);
}

// Selects an entry as the user does: a click on its folder, then on its row.
void SelectEntry(TfrmMain& main, const std::string& wanted) {
    const int index = EntryIndex(main.GetEntryNames(), wanted);
    if (index < 0) throw Exception("The archive has no entry \"" + wanted + "\".");
    // An own copy, because the names are views into the window's data and the clicks below run the
    // window's code.
    const std::string entry(main.GetEntryNames()[static_cast<size_t>(index)]);
    QTreeWidgetItem* node = FolderNode(main.FolderTree, EntryFolder(entry));
    if (!node) throw Exception("The entry \"" + wanted + "\" is not listed as a file.");
    // An item under a collapsed parent has no visible rectangle to click, so the parents are
    // opened before the scrolling and the click.
    for (QTreeWidgetItem* parent = node->parent(); parent; parent = parent->parent()) parent->setExpanded(true);
    main.FolderTree->scrollToItem(node);
    Click(main.FolderTree->viewport(), main.FolderTree->visualItemRect(node));
    // The rows are looked through only after the folder click has been handled, as they are the
    // rows of the folder selected.
    const QAbstractItemModel* files = main.FileList->model();
    for (int row = 0; row < files->rowCount(); ++row) {
        const QModelIndex item = files->index(row, 0);
        // Rows are matched by caption because the list's order need not be the archive's; the
        // first match is taken.
        if (item.data().toString() != Shown(EntryCaption(entry))) continue;
        main.FileList->scrollTo(item);
        Click(main.FileList->viewport(), main.FileList->visualRect(item));
        return;
    }
    throw Exception("The entry \"" + wanted + "\" is not listed as a file.");
}

// Whether a player shows its music playing: a while into it, or half way
// through a short one. A player that plays nothing is shown as it is.
bool ShowsPlaying(TfrmPlayer& player) {
    TAudioObject* audio = player.PlayerAudio();
    if (audio == nullptr || audio->GetState() != esPlaying) return true;
    // A piece of 60000 ms is ready at 1200 ms, one of 2000 ms already at 1000 ms, so a short piece
    // does not end before its picture.
    return audio->PositionMs() >= std::min(kPlayingMilliseconds, audio->LengthMs() / 2);
}

class TScreenshot {
public:
    // Everything is held by reference, so all four arguments must live until Run returns.
    TScreenshot(const TScreenshotRequest& request, const TWindowShot& shot, TProgramContext& context,
                const TWindows& windows)
        : FRequest(request), FShot(shot), FContext(context), FWindows(windows) {}

    int Run() {
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [this] { Poll(); });
        poll.start(kPollMilliseconds);
        // The limit counts from here and includes opening the archive and the music's lead-in.
        // After an earlier finish it has no effect.
        QTimer::singleShot(kGiveUpMilliseconds, [this] { Finish(1, "The window did not come up in time."); });
        FWindows.frmMain->show();
        // Put off until the event loop runs: an exit asked for before exec would be lost, and
        // Prepare may fail at once.
        QTimer::singleShot(0, [this] {
            // No exception may pass through Qt's event loop, so a failure becomes a message and
            // status 1.
            try {
                Prepare();
            } catch (const std::exception& error) {
                Finish(1, error.what());
            }
        });
        return QApplication::exec();
    }

private:
    // Language, archive and entry, then the command that opens the window,
    // which returns only when the window closes again.
    void Prepare() {
        // Delivers what showing the main window has queued, so the steps below meet a window that
        // is set up.
        QCoreApplication::sendPostedEvents();
        TfrmMain& main = *FWindows.frmMain;
        if (!FRequest.Language.empty()) {
            // Checked here because ApplyLanguage silently does nothing for a missing file, and the
            // picture would be in the wrong language.
            if (!LanguageFileExists(FRequest.Language))
                throw Exception("There is no language \"" + FRequest.Language + "\".");
            // The context serves the texts read through LanguageText, the next call those on the
            // windows; both are needed. Nothing is stored, so the user's own language setting
            // stays.
            FContext.SetLanguage(FRequest.Language);
            ApplyLanguage(FRequest.Language, false);
        }
        if (!FRequest.Archive.empty()) {
            TUMOD().Open(FRequest.Archive);  // its failure as a message here, not in a box
            main.OpenUMod(FRequest.Archive);
            // Lets the window finish its queued work on the new archive before the entry is
            // clicked.
            QCoreApplication::sendPostedEvents();
        }
        if (!FRequest.Entry.empty()) SelectEntry(main, FRequest.Entry);
        // Set before the command, which does not return while its dialog is open; set later, Poll
        // would never see it in time.
        FPrepared = true;
        if (!FShot.Command) return;
        QAction* command = FShot.Command(main);
        // Triggering a disabled command does nothing, so without this test the run would wait for
        // the full 30 seconds.
        if (!command->isEnabled())
            throw Exception("The window \"" + std::string(FShot.Name) +
                            "\" cannot be opened for this archive or entry.");
        command->trigger();
    }

    // Message boxes that come up on the way are written out and closed.
    void Poll() {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            std::cerr << "tarnwick: " << box->text().toStdString() << "\n";
            // The first button answers whatever the box asks, and the code that waits for the box
            // goes on. The settling count starts again, since the window may change after that.
            box->buttons().value(0)->click();
            FSettled = 0;
            return;
        }
        QWidget* window = FShot.Window(FWindows);
        const auto* preview = qobject_cast<TfrmPreview*>(window);
        auto* player = qobject_cast<TfrmPlayer*>(window);
        // The main window is visible from the start, so FPrepared is what keeps its picture from
        // being taken before the archive and entry are in place.
        if (!FPrepared || !window->isVisible() || (preview && preview->Loading()) || (player && !ShowsPlaying(*player))) {
            FSettled = 0;
            return;
        }
        // Chosen at the first good poll, so the page has the remaining polls to be laid out.
        // Parsing allows a page for the options window only.
        if (!FRequest.Page.empty()) FWindows.frmOptions->Pages->setCurrentIndex(OptionsPage(FRequest.Page));
        // Two good polls return here and the third takes the picture, about 100 ms after the
        // first. A poll that is not good sets the count back to 0.
        if (++FSettled < kSettlingPolls) return;
        // Draws the widget itself rather than copying the screen, so windows in front of it do not
        // show.
        if (!window->grab().save(QString::fromStdString(FRequest.Output), "PNG", kSmallestPng))
            return Finish(1, "Cannot write the picture \"" + FRequest.Output + "\".");
        Finish(0, std::string());
    }

    void Finish(int status, const std::string& message) {
        // The first result counts: a time limit or an error that comes after it changes neither
        // message nor status.
        if (FFinished) return;
        FFinished = true;
        if (!message.empty()) std::cerr << "tarnwick: " << message << "\n";
        // Rejecting the dialog ends its own loop, so the command Prepare waits in can return. A
        // window that is no dialog stays open for RunScreenshot to delete.
        if (auto* dialog = qobject_cast<QDialog*>(FShot.Window(FWindows)); dialog && dialog->isVisible())
            dialog->reject();
        // Becomes the return value of exec, and so of Run.
        QCoreApplication::exit(status);
    }

    const TScreenshotRequest& FRequest;
    const TWindowShot& FShot;
    TProgramContext& FContext;
    const TWindows& FWindows;
    bool FPrepared = false;
    bool FFinished = false;
    int FSettled = 0;
};

}  // namespace

bool IsScreenshotCommand(int argc, char** argv) {
    // Recognised as the first argument only.
    return argc > 1 && std::string(argv[1]) == kOption;
}

std::vector<std::string> ScreenshotWindows() {
    std::vector<std::string> names;
    for (const TWindowShot& shot : kShots) names.push_back(shot.Name);
    return names;
}

TScreenshotRequest ParseScreenshotArguments(const std::vector<std::string>& arguments) {
    TScreenshotRequest request;
    std::vector<std::string> positional;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // The next argument is taken as the value whatever it looks like, even if it begins with
        // two dashes. An option given twice keeps its last value.
        if (argument == "--entry" || argument == "--language" || argument == "--page") {
            if (i + 1 == arguments.size()) throw Exception(argument + " needs a value.");
            (argument == "--entry" ? request.Entry : argument == "--language" ? request.Language : request.Page) =
                arguments[++i];
        } else if (argument.rfind("--", 0) == 0) {
            // Two dashes make an option; an argument with a single dash counts as positional.
            throw Exception("Unknown option \"" + argument + "\".");
        } else {
            positional.push_back(argument);
        }
    }
    if (positional.size() < 2 || positional.size() > 3)
        throw Exception(
            "Usage: tarnwick --screenshot WINDOW OUT.png [ARCHIVE] [--entry NAME] [--language NAME] [--page NAME]");
    // "preview out.png a.umod --entry Readme.txt" gives the window preview, the output out.png,
    // the archive a.umod and the entry Readme.txt, wherever the option stands.
    request.Window = positional[0];
    request.Output = positional[1];
    if (positional.size() == 3) request.Archive = positional[2];
    const TWindowShot* shot = FindShot(request.Window);
    if (!shot) throw Exception("Unknown window \"" + request.Window + "\"; the windows are " + WindowList() + ".");
    if (shot->NeedsArchive && request.Archive.empty())
        throw Exception("The window \"" + request.Window + "\" needs an archive.");
    if (shot->NeedsEntry && request.Entry.empty())
        throw Exception("The window \"" + request.Window + "\" needs --entry NAME.");
    if (!request.Page.empty() && (request.Window != "options" || OptionsPage(request.Page) < 0))
        throw Exception("Unknown page \"" + request.Page + "\"; the options have the pages general, games.");
    return request;
}

int RunScreenshot(int argc, char** argv) {
    try {
        // Skips the program's name and the option itself, so this may be called only after
        // IsScreenshotCommand has said yes.
        const TScreenshotRequest request = ParseScreenshotArguments(std::vector<std::string>(argv + 2, argv + argc));
        // Made before the application and the windows, so they use this folder from their start,
        // and destroyed after them.
        const TOwnTempFolder temporary;
        // The program's own arguments stay away from the window's start,
        // which would take the first of them for an archive.
        int qtArgc = 1;
        // Qt keeps referring to the count and this array, so both must outlive the application
        // object.
        char* qtArgv[] = {argv[0], nullptr};
        TApplication application(qtArgc, qtArgv);
        application.setApplicationName(PRODUCT_NAME);
        // The font database needs the application to exist, and TahomaFont needs the family found
        // here.
        LoadFonts();
        application.setFont(TahomaFont(11));
        TProgramContext context;
        TWindows windows = CreateWindows(context);
        CreateSplash(windows);
        const int status = TScreenshot(request, *FindShot(request.Window), context, windows).Run();
        // Deleted by hand while the context and the application, which are destroyed at the end of
        // the block, are still there.
        delete windows.frmMain;
        return status;
    } catch (const std::exception& error) {
        std::cerr << "tarnwick: " << error.what() << "\n";
        return 1;
    }
}
