#pragma once

#include "app/mFunctions.h"
#include "app/mLanguageApply.h"
#include "umod/ut_umods.h"

#include <QMainWindow>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QProgressBar;
class QSplitter;
class QToolButton;
class QTreeWidget;
class QWidget;
class TFXImageList;
class TGPanel;
class TFXLine;

// The main window: the open archive as a folder tree, a file list and its
// manifest values, the destination folder, and every command.
class TfrmMain : public QMainWindow, public TSettingsTarget, public TLanguageWindow {
    Q_OBJECT

public:
    explicit TfrmMain(QWidget* parent = nullptr);
    ~TfrmMain() override;

    // Opens an archive; on failure the reader's message is shown and the
    // archive shown before stays.
    bool OpenUMod(const QString& path);
    const QString& CurrentUMod() const { return FCurrentUMod; }
    const TUMOD* UMod() const { return FUMod.get(); }

    TFXImageList& TreeImages() { return *FTreeImages; }
    TFXImageList& MenuImages() { return *FMenuImages; }
    void SetMenuImages(const QPixmap& strip);
    void SetBrowseGlyph(const QPixmap& glyphs);

    // Run before the window first shows: the other windows it reaches.
    using TStartSteps = std::function<void()>;
    void SetStartSteps(TStartSteps loadImages) { FLoadImages = std::move(loadImages); }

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
    QTreeWidget* FileList;
    QWidget* Panel3;
    QLabel* lblStatus;
    QProgressBar* FlatProgressBar1;
    QMenu* PopupMenu1;

signals:
    void AboutRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateActions();
    void CreateMenus();
    void CreateToolBar();
    QWidget* CreateDestinationBar();
    QWidget* CreateWorkArea();
    QWidget* CreateFolderPane();
    QWidget* CreateInformationPanel();
    QWidget* CreateFilePane();
    TGPanel* CreateHeader(QLabel*& caption, const QString& text);
    void FormShow();
    void ShowManifestInfo(const std::vector<std::string>& values);
    void AdjustLayout();
    void actOpenExecute();
    void btnBrowseClick();
    void actHelpExecute();

    std::unique_ptr<TUMOD> FUMod;
    QString FCurrentUMod;
    bool FShown = false;
    TStartSteps FLoadImages;
    QString FOpenFilter;
    QString FOpenDialogTitle;
    QString FFolderDialogTitle;
    QString FFolderDialogPrompt;

    TFXImageList* FMenuImages;
    TFXImageList* FTreeImages;
    QMenu *mnuFile, *mnuSave, *mnuView, *mnuTools, *mnuHelp;
    QSplitter* Splitter1;
    QWidget* FlatPanel2;
    QLabel *lblDest, *lblFolder, *lblFiles, *lblInfo;
    QLabel *lblProduct, *lblVersion, *lblProUrl, *lblDev, *lblDevUrl;
    QLabel *lblProduct2, *lblVersion2, *lblProUrl2, *lblDev2, *lblDevUrl2;
    TFXLine* FXLine1;
    QWidget* InfoPanel;
    QLabel* StatusBar1;
};
