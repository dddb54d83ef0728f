// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "app/mFunctions.h"
#include "app/mGraphics.h"
#include "app/mLanguageApply.h"
#include "browser/BrowserPanes.h"
#include "browser/BrowserViews.h"
#include "browser/mBrowserState.h"
#include "controls/CommandMenus.h"

#include <QMainWindow>
#include <optional>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QSplitter;
class QToolButton;
class QWidget;
class TFXImageList;
class TFileListModel;

// The main window: the open archive as a folder tree, a file list and its
// manifest values, the destination folder, and every command. What it shows
// and which commands it offers are the browser state's; the window lays
// them out and binds them to its controls.
class TfrmMain : public QMainWindow,
                 public TSettingsTarget,
                 public TMainWindowTarget,
                 public TLanguageWindow,
                 public TPictureWindow {
    Q_OBJECT

public:
    // The context is the program's: the load fills it, the window reads it.
    explicit TfrmMain(TProgramContext& context, QWidget* parent = nullptr);

    // Opens an archive; on failure the reader's message is shown and the
    // archive shown before stays. Paths are the bytes the system gave.
    bool OpenUMod(const std::string& path);
    const std::string& CurrentUMod() const { return FBrowser.CurrentUMod(); }

    // What the viewers read: the open archive (none before the first open),
    // its entry names, and the file list's first selected item (none when
    // nothing is selected).
    const TUMOD* UMod() const { return FBrowser.UMod(); }
    const std::vector<std::string_view>& GetEntryNames() const { return FBrowser.EntryNames(); }
    std::optional<TListItem> FirstSelectedItem() const;

    // Offers the previews in the context menu again and sets the command
    // states from the file list's first selected item.
    void UpdateFileCommands();
    // The entry the music preview plays: the first selected item's entry, or -1.
    int MusicEntryIndex() const;
    // What a bulk extraction of the given mode reads from the window.
    TExtractRequest ExtractRequestFor(TExtractMode mode) const;
    void actExtractAllExecute(QAction* action);
    // A folder chosen with the browse button: added to the history unless it
    // is there already, and shown in the destination box.
    void ChooseDestination(const QString& folder);
    void SetDestination(const std::string& folder, bool fixedFolder) override;
    std::string DestinationText() const override;
    void SetOpenFilter(const std::string& filter) override;
    // Files dropped on the window: the first is opened, the others ignored.
    void DropFileArea1DropFiles(const std::vector<std::string>& files);

    void PreparePictures() override;
    void TakePictures(const TResourceLibrary& library) override;

    // Run before the window first shows: the other windows it reaches.
    using TStartSteps = std::function<void()>;
    void SetStartSteps(TStartSteps loadImages) { FLoadImages = std::move(loadImages); }
    // The program's first command-line argument, as its bytes.
    void SetFirstArgument(std::string argument) { FFirstArgument = std::move(argument); }

    const char* LanguageSection() const override { return "frmMain"; }
    TLanguageTargets LanguageTargets() override;

    void PrepareWindow(const std::string& copyrightLine) override;
    void ApplySettings(const TWindowSettings& settings) override;
    TWindowState WindowState() override;

    QAction *actOpen, *actOptions, *actExit, *actExtract, *actExtractFolder, *actExtractAll, *actInstall,
        *actPreview, *actPlayPreview, *actUModInfo, *actReport, *actDeinstall, *actHelp, *actAbout;
    QToolButton* ToolButton3;
    QComboBox* cmbDestFolder;
    QToolButton* btnBrowse;
    TFolderTreeView* FolderTree;
    TFileListView* FileList;
    TProgressPanel* Panel3;
    QMenu* PopupMenu1;
    QAction* mnuPopPreview;
    QAction* mnuPopPlayPreview;

signals:
    void AboutRequested();

protected:
    // The bars have no menu of their own: the toolbar stays.
    QMenu* createPopupMenu() override { return nullptr; }
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void SetMenuImages(const QPixmap& strip);
    void CreateActions();
    void CreateMenus();
    void CreateToolBar();
    QWidget* CreateDestinationBar();
    QWidget* CreateWorkArea();
    QWidget* CreateFolderPane();
    QWidget* CreateFilePane();
    void FormShow();
    void ShowFileList();
    void ShowCommands();
    void SyncSelection() const;
    void SetPreviewItemsVisible(bool visible);
    void FolderTreeMouseDown();
    void FolderTreeContextPopup(const QPoint& position);
    void FileListContextPopup(const QPoint& position);
    // The command states from the file list's first selected item.
    void FollowFileSelection();
    void AdjustLayout();
    void actOpenExecute();
    void btnBrowseClick();
    void actHelpExecute();

    TProgramContext& FContext;
    mutable TBrowserState FBrowser;
    std::string FFirstArgument;
    TFileListModel* FFileModel;
    bool FShown = false;
    TStartSteps FLoadImages;
    QString FOpenFilter;
    QString FOpenDialogTitle;
    QString FFolderDialogTitle;
    QString FFolderDialogPrompt;

    TFXImageList* FMenuImages;
    TFXImageList* FTreeImages;
    QMenu *mnuFile, *mnuSave, *mnuView, *mnuTools, *mnuHelp;
    TCommandMenus FMenus;
    QSplitter* Splitter1;
    QWidget* FlatPanel2;
    QLabel *lblDest, *lblFolder, *lblFiles;
    TInformationPanel* InfoPanel;
    QLabel* StatusBar1;
};
