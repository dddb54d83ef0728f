// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "app/mFunctions.h"
#include "app/mGraphics.h"
#include "app/mLanguageApply.h"
#include "app/mWindowPlacement.h"
#include "browser/mTree.h"
#include "umod/mExtract.h"
#include "umod/ut_umods.h"

#include <QHash>
#include <QMainWindow>
#include <memory>
#include <optional>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QProgressBar;
class QSplitter;
class QTableView;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TElidedLabel;
class TFXImageList;
class TGPanel;
class TFXLine;
class TFileListModel;

// The main window: the open archive as a folder tree, a file list and its
// manifest values, the destination folder, and every command.
class TfrmMain : public QMainWindow, public TSettingsTarget, public TLanguageWindow, public TPictureWindow {
    Q_OBJECT

public:
    explicit TfrmMain(QWidget* parent = nullptr);

    // Opens an archive; on failure the reader's message is shown and the
    // archive shown before stays. Paths are the bytes the system gave.
    bool OpenUMod(const std::string& path);
    const std::string& CurrentUMod() const { return FCurrentUMod; }

    // What the viewers read: the open archive (none before the first open),
    // its entry names, and the file list's first selected item (none when
    // nothing is selected).
    const TUMOD* UMod() const { return FUMod.get(); }
    const std::vector<std::string_view>& GetEntryNames() const { return FEntryNames; }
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

    // Settings.
    void PrepareWindow(const std::string& copyrightLine) override;
    void SetWindowWidth(int width) override;
    void SetWindowHeight(int height) override;
    void SetWindowLeft(int left) override;
    void SetWindowTop(int top) override;
    void SetMaximized(bool maximized) override;
    void SetFolderView(int width) override;
    void AddDestinationHistory(const std::string& folder) override;
    void SetDestination(const std::string& folder, bool fixedFolder) override;
    void SetOpenFilter(const std::string& filter) override;
    std::string DestinationText() const override;
    std::vector<std::string> DestinationHistory() const override;
    bool IsMaximized() const override;
    void RestoreNormalState() override;
    int WindowLeft() const override;
    int WindowTop() const override;
    int WindowWidth() const override;
    int WindowHeight() const override;
    int FolderView() const override;

    QAction *actOpen, *actOptions, *actExit, *actExtract, *actExtractFolder, *actExtractAll, *actInstall,
        *actPreview, *actPlayPreview, *actUModInfo, *actReport, *actDeinstall, *actHelp, *actAbout;
    QToolButton* ToolButton3;
    QComboBox* cmbDestFolder;
    QToolButton* btnBrowse;
    QTreeWidget* FolderTree;
    QTableView* FileList;
    QWidget* Panel3;
    QLabel* lblStatus;
    QProgressBar* FlatProgressBar1;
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
    QAction* AddCommand(QMenu* menu, QAction* command);
    void UpdateAccessKeys(QMenu* menu);
    void CreateToolBar();
    QWidget* CreateDestinationBar();
    QWidget* CreateWorkArea();
    QWidget* CreateFolderPane();
    QWidget* CreateInformationPanel();
    QWidget* CreateFilePane();
    TGPanel* CreateHeader(QLabel*& caption, const QString& text);
    void FormShow();
    void ShowManifestInfo(const std::vector<std::string>& values);
    void ShowFolderTree();
    QTreeWidgetItem* NewTreeItems(const TTreeNode& root) const;
    void ShowFileList();
    void SyncSelection() const;
    void SetPreviewItemsVisible(bool visible);
    void FolderTreeMouseDown();
    void FolderTreeContextPopup(const QPoint& position);
    void FileListContextPopup(const QPoint& position);
    // The command states from the file list's first selected item.
    void FollowFileSelection();
    std::optional<TListItem> FirstSelectedRow() const;
    void ListCurrentFolder();
    void AdjustLayout();
    void FitToScreen();
    TFrameExtents FrameExtents() const;
    QRect NormalBounds() const;
    void actOpenExecute();
    void btnBrowseClick();
    void actHelpExecute();

    std::unique_ptr<TUMOD> FUMod;
    std::string FCurrentUMod;
    std::string FFirstArgument;
    std::vector<std::string_view> FEntryNames;
    TFolderTree FTree;
    mutable TFileList FFiles;
    TFileListModel* FFileModel;
    bool FShown = false;
    QRect FRestoredBounds;  // the normal bounds, once a save has left the maximized state
    TStartSteps FLoadImages;
    QString FOpenFilter;
    QString FOpenDialogTitle;
    QString FFolderDialogTitle;
    QString FFolderDialogPrompt;

    TFXImageList* FMenuImages;
    TFXImageList* FTreeImages;
    QMenu *mnuFile, *mnuSave, *mnuView, *mnuTools, *mnuHelp;
    QHash<const QAction*, QAction*> FCommandOf;  // the command each menu item stands for
    QSplitter* Splitter1;
    QWidget* FlatPanel2;
    QLabel *lblDest, *lblFolder, *lblFiles, *lblInfo;
    QLabel *lblProduct, *lblVersion, *lblProUrl, *lblDev, *lblDevUrl;
    TElidedLabel *lblProduct2, *lblVersion2, *lblProUrl2, *lblDev2, *lblDevUrl2;
    QLabel* imgInfo;
    TFXLine* FXLine1;
    TGPanel* InfoPanel;
    QLabel* StatusBar1;
};
