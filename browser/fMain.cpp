// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "browser/fMain.h"

#include "app/mDialogs.h"
#include "app/mErrors.h"
#include "app/mFileNames.h"
#include "app/mLanguage.h"
#include "browser/BrowserPanes.h"
#include "browser/FileListModel.h"
#include "controls/ElidedLabel.h"
#include "controls/FXImageList.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

// Assembles the main window and connects its views to FBrowser, which holds the open archive and
// the state of the commands. OpenUMod loads an archive and refills the tree, file list, manifest
// panel and commands. After that, presses and selection changes in the views are passed to
// FBrowser, and ShowCommands copies the resulting states to the actions. Extraction first pulls
// the selection out of the views and then runs with Panel3 as its host. Settings are loaded and
// the first archive is opened on the first show event, not during construction, and settings are
// saved on closing.
TfrmMain::TfrmMain(TProgramContext& context, QWidget* parent) : QMainWindow(parent), FContext(context) {
    setObjectName("frmMain");
    setWindowTitle(PRODUCT_NAME);
    setFont(TahomaFont(11));
    FMenuImages = new TFXImageList("ImageList1", 16, 16, this);
    FTreeImages = new TFXImageList("FXImageList1", 16, 16, this);
    // The order counts: the menus and the toolbar use the actions made here, and the toolbar's
    // drop-down button needs the PopupMenu1 that CreateMenus builds.
    CreateActions();
    CreateMenus();
    CreateToolBar();

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(CreateDestinationBar());
    layout->addWidget(CreateWorkArea(), 1);
    setCentralWidget(central);

    StatusBar1 = new QLabel(this);
    StatusBar1->setFont(TahomaFont(11, true));
    statusBar()->addWidget(StatusBar1, 1);
    resize(640, 480);
    setMinimumSize(640, 480);
    setAcceptDrops(true);
    SetTabChain({cmbDestFolder, btnBrowse, FolderTree, FileList});
}

void TfrmMain::CreateActions() {
    const auto make = [this](const char* name, const QString& caption, bool enabled, int tag = -1) {
        auto* action = new QAction(caption, this);
        action->setObjectName(name);
        action->setEnabled(enabled);
        // Actions without a tag keep empty data; the three extract actions carry one.
        if (tag >= 0) action->setData(tag);
        return action;
    };
    actOpen = make("actOpen", "&Open...", true);
    actOptions = make("actOptions", "Options...", true);
    actExit = make("actExit", "E&xit", true);
    // The last argument of the three extract actions is cast to TExtractMode in
    // actExtractAllExecute, so it must equal the value of the matching enumerator.
    actExtract = make("actExtract", "Extract &Selected File(s)", false, 2);
    actExtractFolder = make("actExtractFolder", "Extract Selected &Folder(s)", false, 1);
    actExtractAll = make("actExtractAll", "Extract &All", false, 0);
    actInstall = make("actInstall", "&Install UMod", false);
    actPreview = make("actPreview", "&Preview", false);
    actPlayPreview = make("actPlayPreview", "&Music Preview", false);
    actUModInfo = make("actUModInfo", "UMod Information", false);
    actReport = make("actReport", "&Show Report", false);
    actReport->setVisible(false);
    actDeinstall = make("actDeinstall", "&Uninstaller Tool", true);
    actHelp = make("actHelp", "&Contents", true);
    actAbout = make("actAbout", "A&bout...", true);

    connect(actOpen, &QAction::triggered, this, [this] { Guarded([this] { actOpenExecute(); }); });
    // One handler serves the three extract commands; the captured action tells it which mode to
    // run.
    for (QAction* extract : {actExtract, actExtractFolder, actExtractAll})
        connect(extract, &QAction::triggered, this,
                [this, extract] { Guarded([this, extract] { actExtractAllExecute(extract); }); });
    // Leaving through close() sends a close event, so this way out saves the settings too.
    connect(actExit, &QAction::triggered, this, &QWidget::close);
    connect(actHelp, &QAction::triggered, this, [this] { Guarded([this] { actHelpExecute(); }); });
    connect(actAbout, &QAction::triggered, this, &TfrmMain::AboutRequested);
}

// Menus hold items that follow the commands rather than the commands
// themselves: an item shows its command's caption with an access key of its
// own where the caption has none, and the popup's preview items are shown
// and hidden on their own.
void TfrmMain::CreateMenus() {
    mnuFile = menuBar()->addMenu("&File");
    FMenus.AddCommand(mnuFile, actOpen);
    mnuSave = mnuFile->addMenu("&Save");
    FMenus.AddCommand(mnuSave, actExtract);
    FMenus.AddCommand(mnuSave, actExtractFolder);
    mnuSave->addSeparator();
    FMenus.AddCommand(mnuSave, actExtractAll);
    mnuFile->addSeparator();
    FMenus.AddCommand(mnuFile, actOptions);
    mnuFile->addSeparator();
    FMenus.AddCommand(mnuFile, actExit);
    // Save is a submenu and was not added through AddCommand. A new title, such as the one
    // language entry 2 sets, therefore has to trigger the File menu's access key update from here.
    connect(mnuSave->menuAction(), &QAction::changed, this, [this] { FMenus.UpdateAccessKeys(mnuFile); });

    mnuView = menuBar()->addMenu("&View");
    FMenus.AddCommand(mnuView, actPreview);
    FMenus.AddCommand(mnuView, actPlayPreview);
    mnuView->addSeparator();
    FMenus.AddCommand(mnuView, actUModInfo);

    mnuTools = menuBar()->addMenu("&Tools");
    FMenus.AddCommand(mnuTools, actInstall);
    mnuTools->addSeparator();
    FMenus.AddCommand(mnuTools, actDeinstall);

    mnuHelp = menuBar()->addMenu("&Help");
    FMenus.AddCommand(mnuHelp, actAbout);

    PopupMenu1 = new QMenu(this);
    FMenus.AddCommand(PopupMenu1, actExtract);
    FMenus.AddCommand(PopupMenu1, actExtractFolder);
    PopupMenu1->addSeparator();
    FMenus.AddCommand(PopupMenu1, actExtractAll);
    PopupMenu1->addSeparator();
    // These two items are kept so that SetPreviewItemsVisible can hide them in the popup while the
    // same commands stay visible in the View menu and the toolbar.
    mnuPopPreview = FMenus.AddCommand(PopupMenu1, actPreview);
    mnuPopPlayPreview = FMenus.AddCommand(PopupMenu1, actPlayPreview);
}

void TfrmMain::CreateToolBar() {
    QToolBar* toolBar = addToolBar("Tools");
    toolBar->setObjectName("ToolBar1");
    toolBar->setMovable(false);
    toolBar->setIconSize(QSize(16, 16));
    toolBar->addAction(actOpen);
    ToolButton3 = new QToolButton(toolBar);
    ToolButton3->setObjectName("ToolButton3");
    ToolButton3->setMenu(PopupMenu1);
    // The menu drops down on the press itself, so the event filter installed below has to act on
    // the press to change the items before they show.
    ToolButton3->setPopupMode(QToolButton::InstantPopup);
    ToolButton3->setAutoRaise(true);
    ToolButton3->setEnabled(false);
    // A right click on the button opens the same menu by way of FileListContextPopup, which makes
    // the preview items visible again.
    ToolButton3->setContextMenuPolicy(Qt::CustomContextMenu);
    ToolButton3->installEventFilter(this);
    connect(ToolButton3, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { Guarded([&] { FileListContextPopup(ToolButton3->mapToGlobal(at)); }); });
    toolBar->addWidget(ToolButton3);
    toolBar->addSeparator();
    toolBar->addAction(actOptions);
    toolBar->addSeparator();
    toolBar->addAction(actPreview);
    toolBar->addAction(actPlayPreview);
    toolBar->addAction(actUModInfo);
    toolBar->addSeparator();
    toolBar->addAction(actInstall);
}

QWidget* TfrmMain::CreateDestinationBar() {
    auto* bar = new QWidget(this);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(6, 3, 6, 3);
    lblDest = new QLabel("Dest.:", bar);
    cmbDestFolder = new QComboBox(bar);
    cmbDestFolder->setObjectName("cmbDestFolder");
    // Being editable lets the box show a folder that is not in its list, which SetDestination
    // relies on. NoInsert and the read-only line edit keep the user from adding entries by typing.
    cmbDestFolder->setEditable(true);
    cmbDestFolder->setInsertPolicy(QComboBox::NoInsert);
    cmbDestFolder->lineEdit()->setReadOnly(true);  // typed keys are discarded
    cmbDestFolder->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    btnBrowse = new QToolButton(bar);
    btnBrowse->setObjectName("btnBrowse");
    btnBrowse->setAutoRaise(true);
    connect(btnBrowse, &QToolButton::clicked, this, [this] { Guarded([this] { btnBrowseClick(); }); });
    layout->addWidget(lblDest);
    layout->addWidget(cmbDestFolder, 1);
    layout->addWidget(btnBrowse);
    return bar;
}

QWidget* TfrmMain::CreateWorkArea() {
    auto* area = new QWidget(this);
    auto* layout = new QHBoxLayout(area);
    layout->setContentsMargins(4, 4, 4, 4);
    Splitter1 = new QSplitter(Qt::Horizontal, area);
    Splitter1->setObjectName("Splitter1");
    Splitter1->setHandleWidth(4);
    Splitter1->setChildrenCollapsible(false);
    Splitter1->addWidget(CreateFolderPane());
    Splitter1->addWidget(CreateFilePane());
    // Extra width goes to the file pane at index 1; the folder pane keeps its width when the
    // window grows.
    Splitter1->setStretchFactor(1, 1);
    // Dragging the handle changes the folder pane's width without a resize of the window, so
    // resizeEvent alone would miss it.
    connect(Splitter1, &QSplitter::splitterMoved, this, [this] { AdjustLayout(); });
    layout->addWidget(Splitter1);
    return area;
}

QWidget* TfrmMain::CreateFolderPane() {
    FlatPanel2 = BorderedPane(this, "FlatPanel2");
    // AdjustLayout derives the progress bar's width from this pane, so the limits of 200 and 400
    // keep the bar between 184 and 384 pixels.
    FlatPanel2->setMinimumWidth(200);
    FlatPanel2->setMaximumWidth(400);
    auto* layout = new QVBoxLayout(FlatPanel2);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    // The window is passed as parent, but adding the header to the layout moves it into
    // FlatPanel2. The same goes for InfoPanel below.
    layout->addWidget(PaneHeader(this, lblFolder, "Folders"));
    FolderTree = new TFolderTreeView(FlatPanel2);
    FolderTree->setObjectName("FolderTree");
    FolderTree->setHeaderHidden(true);
    FolderTree->setRootIsDecorated(false);
    FolderTree->setIndentation(19);
    FolderTree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FolderTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FolderTree->setContextMenuPolicy(Qt::CustomContextMenu);
    FolderTree->setIconSize(QSize(16, 16));
    FolderTree->OnMouseDown = [this] { Guarded([this] { FolderTreeMouseDown(); }); };
    // Scrolling views report this position in viewport coordinates, so it is the viewport that
    // maps it to the screen.
    connect(FolderTree, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        Guarded([&] { FolderTreeContextPopup(FolderTree->viewport()->mapToGlobal(at)); });
    });
    layout->addWidget(FolderTree, 1);
    InfoPanel = new TInformationPanel(this);
    layout->addWidget(InfoPanel);
    return FlatPanel2;
}

QWidget* TfrmMain::CreateFilePane() {
    QFrame* pane = BorderedPane(this, "FilePane");
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addWidget(PaneHeader(this, lblFiles, "Files"));
    FileList = new TFileListView(pane);
    FileList->setObjectName("FileList");
    // The model keeps a reference to this list, so FBrowser must go on using the same list object
    // for as long as the model is in use.
    FFileModel = new TFileListModel(FBrowser.Files(), this);
    // The model has to be set before the column widths and the stretch mode below, which apply to
    // columns that already exist.
    FileList->setModel(FFileModel);
    FileList->horizontalHeader()->hide();
    FileList->verticalHeader()->hide();
    // Every row gets the same 18 pixels, so no row's contents need measuring however long the list
    // is.
    FileList->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    FileList->verticalHeader()->setDefaultSectionSize(18);
    FileList->setShowGrid(true);
    FileList->setSelectionBehavior(QAbstractItemView::SelectRows);
    FileList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FileList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FileList->setTabKeyNavigation(false);  // Tab leaves the list; the arrows move in it
    FileList->setWordWrap(false);
    FileList->setIconSize(QSize(16, 16));
    FileList->setColumnWidth(1, 150);
    FileList->setColumnWidth(2, 100);
    // The first column takes what the other two leave.
    FileList->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    FileList->setContextMenuPolicy(Qt::CustomContextMenu);
    // Both callbacks are needed. A press on a row that is already selected changes no selection
    // but must still bring back the preview items, while arrow keys change the selection without a
    // press.
    FileList->OnMouseDown = [this] { Guarded([this] { UpdateFileCommands(); }); };
    FileList->OnSelectionChanged = [this] { Guarded([this] { FollowFileSelection(); }); };
    connect(FileList, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        Guarded([&] { FileListContextPopup(FileList->viewport()->mapToGlobal(at)); });
    });
    layout->addWidget(FileList, 1);

    Panel3 = new TProgressPanel(pane);
    layout->addWidget(Panel3);
    return pane;
}

// Pairs each language entry's key with a function that puts the text in place. The functions hold
// plain pointers to the actions, menus and labels, so they can be built only after the constructor
// has made these and must not be used once the window is gone. Entries 31, 32 and 39 are stored in
// members, as the dialogs they belong to are created on demand.
TLanguageTargets TfrmMain::LanguageTargets() {
    const auto caption = [](QAction* action) { return [action](const QString& t) { action->setText(t); }; };
    const auto hint = [](QAction* action) {
        return [action](const QString& t) { action->setToolTip(t); };
    };
    const auto text = [](QLabel* label) { return [label](const QString& t) { label->setText(t); }; };
    const auto title = [](QMenu* menu) { return [menu](const QString& t) { menu->setTitle(t); }; };
    return {
        {"1", title(mnuFile)},
        {"2", title(mnuSave)},
        {"4", title(mnuView)},
        {"42", title(mnuTools)},
        {"5", title(mnuHelp)},
        {"6", caption(actOpen)},
        {"7", caption(actOptions)},
        {"8", caption(actExit)},
        {"9", caption(actExtract)},
        {"10", caption(actExtractFolder)},
        {"11", caption(actExtractAll)},
        {"12", caption(actInstall)},
        {"13", caption(actPreview)},
        {"14", caption(actUModInfo)},
        {"15", caption(actReport)},
        {"16", caption(actHelp)},
        {"17", caption(actAbout)},
        {"18", hint(actOpen)},
        {"19", hint(actOptions)},
        {"20", hint(actExtract)},
        {"21", hint(actExtractFolder)},
        {"22", hint(actExtractAll)},
        {"23", hint(actInstall)},
        {"24", hint(actPreview)},
        {"25", hint(actUModInfo)},
        {"26", hint(actReport)},
        {"27", hint(actHelp)},
        {"28", hint(actAbout)},
        {"29", text(lblFolder)},
        {"30", text(lblFiles)},
        {"31", [this](const QString& t) { FFolderDialogTitle = t; }},
        {"32",
         [this](const QString& t) {
             // One text serves twice, as the folder dialog's prompt and as the browse button's
             // tooltip.
             FFolderDialogPrompt = t;
             btnBrowse->setToolTip(t);
         }},
        {"33", text(InfoPanel->lblProduct)},
        {"34", text(InfoPanel->lblVersion)},
        {"35", text(InfoPanel->lblProUrl)},
        {"36", text(InfoPanel->lblDev)},
        {"37", text(InfoPanel->lblDevUrl)},
        {"38", text(lblDest)},
        {"39", [this](const QString& t) { FOpenDialogTitle = t; }},
        {"40", caption(actPlayPreview)},
        {"41", hint(actPlayPreview)},
        {"43", text(InfoPanel->lblInfo)},
    };
}

void TfrmMain::PreparePictures() {
    FTreeImages->Initialize();
}

// The tree icons are later fetched by number, through the nodes' image indexes and tiFile, so the
// order of the names in the loop must agree with those numbers.
void TfrmMain::TakePictures(const TResourceLibrary& library) {
    SetMenuImages(library.Bitmap("MENU"));
    btnBrowse->setIcon(BrowseIcon(library.Bitmap("BROWSEFOLDER")));
    for (const char* icon : {"UMODFILE", "FOLDERCLOSED", "FOLDEROPEN", "UFILE"})
        FTreeImages->AddIconFromResource(library.Module(), icon);
}

void TfrmMain::SetMenuImages(const QPixmap& strip) {
    // Emptied first, so that the numbers used below start from 0 again when another strip is set.
    FMenuImages->Clear();
    const QPixmap images = LimeTransparent(strip);
    // Cuts the strip into 16 pixel squares from the left and drops a narrower remainder: a strip
    // 40 wide gives two images, at 0 and 16.
    for (int x = 0; x + 16 <= images.width(); x += 16) FMenuImages->Add(images.copy(x, 0, 16, 16));
    // The numbers are positions in the strip. The highest is 12, so a strip must be at least 13
    // images, or 208 pixels, wide to supply them all.
    const std::pair<QAction*, int> imageOf[] = {{actOpen, 0},      {actOptions, 5},     {actExtract, 1},
                                                {actExtractFolder, 8}, {actExtractAll, 2}, {actInstall, 4},
                                                {actPreview, 3},   {actPlayPreview, 12}, {actUModInfo, 6},
                                                {actHelp, 7}};
    for (const auto& [action, index] : imageOf) action->setIcon(QIcon(FMenuImages->Image(index)));
    mnuSave->setIcon(QIcon(FMenuImages->Image(9)));
    InfoPanel->imgInfo->setPixmap(FMenuImages->Image(6));
    ToolButton3->setIcon(QIcon(FMenuImages->Image(9)));
}

void TfrmMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // A window can get several show events, for instance when it is hidden and shown again. The
    // flag is set before FormShow runs, so a show event arriving during that call does not start
    // it a second time.
    if (FShown) return;
    FShown = true;
    Guarded([this] { FormShow(); });
}

void TfrmMain::FormShow() {
    // Runs before anything is opened, because ShowNodes takes its icons from the image list while
    // it builds the items.
    if (FLoadImages) FLoadImages();
    // A damaged value ends the load where it stands; the bounds read by then
    // are still fitted into the screen before the error shows.
    try {
        // When this throws, the rethrow below also skips ApplyLanguage and the opening of the
        // archive named in ParamUMod.
        LoadSettings(*this, FContext, FFirstArgument);
    } catch (...) {
        FitToScreen(*this);
        throw;
    }
    FitToScreen(*this);
    ApplyLanguage(FContext.Language(), false);
    if (!FContext.ParamUMod.empty()) OpenUMod(FContext.ParamUMod);
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    // Saved before the close is accepted, while the window still has its bounds and contents.
    Guarded([this] { SaveSettings(*this); });
    event->accept();
}

void TfrmMain::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    AdjustLayout();
}

// The Save button drops down the extract commands only.
bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
    // The filter runs before the button handles the press and so before its menu drops down. Other
    // mouse buttons are left out, as a right click is to show the preview items. The type test
    // comes first because the cast needs a mouse event.
    if (event->type() == QEvent::MouseButtonPress && watched == ToolButton3 &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        SetPreviewItemsVisible(false);
    return QMainWindow::eventFilter(watched, event);
}

void TfrmMain::dragEnterEvent(QDragEnterEvent* event) {
    // Without this acceptance Qt would not deliver the drop. Drags that carry no URLs are left
    // unaccepted.
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TfrmMain::dropEvent(QDropEvent* event) {
    std::vector<std::string> files;
    for (const QUrl& url : event->mimeData()->urls()) files.push_back(DroppedFilePath(url));
    event->acceptProposedAction();
    Guarded([&] { DropFileArea1DropFiles(files); });
}

// Only the first dropped item is opened, whatever it is.
void TfrmMain::DropFileArea1DropFiles(const std::vector<std::string>& files) {
    // An empty list is passed on as an empty path.
    OpenUMod(files.empty() ? std::string() : files.front());
}

// The pane and window limits are the widgets' minimum and maximum sizes, and
// the file list's first column stretches.
void TfrmMain::AdjustLayout() {
    // Needs the panes that CreateWorkArea builds. It runs on each resize of the window and each
    // move of the splitter.
    Panel3->SetBarWidth(FlatPanel2->width() - 16);
    InfoPanel->FitLine();
}

bool TfrmMain::OpenUMod(const std::string& path) {
    // A failed open is reported here and returns before the views are refilled. Errors raised
    // after this block are not caught here and reach the caller.
    try {
        FBrowser.Open(path);
    } catch (const std::exception& error) {
        ShowException(QString::fromStdString(error.what()));
        return false;
    }
    FolderTree->ShowNodes(FBrowser.Nodes(), *FTreeImages, FBrowser.ArchiveFileName());
    ShowFileList();
    InfoPanel->ShowManifestInfo(UMod()->GetManifestInfo());
    ShowCommands();
    return true;
}

void TfrmMain::ShowFileList() {
    // The icon is set before the refill, so the rows drawn after the reset already use it.
    FFileModel->SetFileIcon(QIcon(FTreeImages->Image(tiFile)));
    // A model reset clears the view's selection without a selection signal, so FollowFileSelection
    // does not run. Callers therefore call ShowCommands themselves afterwards.
    FFileModel->Refill();
}

void TfrmMain::ShowCommands() {
    const TCommandStates& states = FBrowser.Commands();
    const std::pair<QAction*, bool> commands[] = {
        {actExtract, states.Extract},     {actExtractFolder, states.ExtractFolder}, {actExtractAll, states.ExtractAll},
        {actInstall, states.Install},     {actUModInfo, states.UModInfo},           {actReport, states.Report},
        {actPreview, states.Preview},     {actPlayPreview, states.PlayPreview},
    };
    for (const auto& [action, enabled] : commands) action->setEnabled(enabled);
    // The button opens the whole extract menu, so it follows Extract All; the items inside are
    // enabled one by one.
    ToolButton3->setEnabled(states.ExtractAll);
}

// The state's selection from what the views show selected.
void TfrmMain::SyncSelection() const {
    // FBrowser is not told of selected ranges as they change. Each query that depends on them,
    // such as ExtractRequestFor or MusicEntryIndex, has to call this first, or it would answer for
    // an earlier selection.
    FBrowser.Select(FolderTree->SelectedNodes(), FileList->SelectedRanges());
}

void TfrmMain::SetPreviewItemsVisible(bool visible) {
    mnuPopPreview->setVisible(visible);
    mnuPopPlayPreview->setVisible(visible);
}

void TfrmMain::FolderTreeMouseDown() {
    // The preview items belong to files, so a press in the tree hides them until the file list or
    // the button's context menu calls UpdateFileCommands.
    SetPreviewItemsVisible(false);
    FBrowser.FolderPressed(FolderTree->CurrentNode());
    // With no archive or no current node the file list stays as it is, but the commands are still
    // refreshed.
    if (UMod() && FolderTree->CurrentNode()) ShowFileList();
    ShowCommands();
}

void TfrmMain::FolderTreeContextPopup(const QPoint& position) {
    // With the mouse, the press has already gone through FolderTreeMouseDown: the node pointed at
    // is current and the preview items are hidden. FolderMenuOpened then sets the state for the
    // menu, which must be shown by ShowCommands before exec, as exec returns only when the menu
    // closes.
    FBrowser.FolderMenuOpened(FolderTree->CurrentNode());
    if (UMod() && FolderTree->CurrentNode()) ShowFileList();
    ShowCommands();
    PopupMenu1->exec(position);
}

void TfrmMain::FileListContextPopup(const QPoint& position) {
    UpdateFileCommands();
    PopupMenu1->exec(position);
}

void TfrmMain::UpdateFileCommands() {
    SetPreviewItemsVisible(true);
    FollowFileSelection();
}

// A row chosen with the keyboard is the same choice as a click on it.
void TfrmMain::FollowFileSelection() {
    // With nothing selected an empty optional is passed, so FBrowser also learns that the choice
    // was dropped.
    FBrowser.FileChosen(FileList->FirstSelectedRow(), FContext.ViewableExts);
    ShowCommands();
}

std::optional<TListItem> TfrmMain::FirstSelectedItem() const {
    SyncSelection();
    return FBrowser.FirstSelectedItem();
}

int TfrmMain::MusicEntryIndex() const {
    SyncSelection();
    return FBrowser.MusicEntryIndex();
}

TExtractRequest TfrmMain::ExtractRequestFor(TExtractMode mode) const {
    SyncSelection();
    return FBrowser.ExtractRequestFor(mode, DestinationText(), FContext.bNoManifest, FContext.bLogFile);
}

void TfrmMain::actExtractAllExecute(QAction* action) {
    // The archive is dereferenced below, so nothing may go further without one.
    if (!UMod()) return;
    // Turns the tag given in CreateActions back into a mode: 0 for Extract All, 1 for the folders,
    // 2 for the files.
    const TExtractRequest request = ExtractRequestFor(static_cast<TExtractMode>(action->data().toInt()));
    // The run holds the event loop. A menu that started it has just closed:
    // what it uncovered is taken from the window system and drawn first.
    QGuiApplication::sync();
    // Panel3 is the run's host and gets its Begin, Step and End calls. A missing destination is
    // the one result answered with a message here.
    if (ExtractFiles(request, *UMod(), *Panel3) == erNoDestination)
        LangMessageDlg(Shown(LanguageText(9)), mtError, QMessageBox::Ok, {Shown(LanguageText(28))});
}

void TfrmMain::actOpenExecute() {
    QFileDialog dialog(this, FOpenDialogTitle, ".");
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(NameFilters(FOpenFilter));
    SetOpenDialogLabels(dialog);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        OpenUMod(ChosenFilePath(dialog.selectedFiles().first()));
}

void TfrmMain::btnBrowseClick() {
    const QString folder = ChooseFolder(this, FFolderDialogTitle, FFolderDialogPrompt, cmbDestFolder->currentText());
    // An empty answer leaves the destination unchanged.
    if (!folder.isEmpty()) ChooseDestination(folder);
}

void TfrmMain::ChooseDestination(const QString& folder) {
    // The comparison is exact and case-sensitive, so "/data/Maps" and "/data/maps" are two
    // entries, while choosing the same folder again adds none. The text is set separately, since
    // adding an item to a filled list does not select it.
    if (cmbDestFolder->findText(folder, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0) cmbDestFolder->addItem(folder);
    cmbDestFolder->setEditText(folder);
}

void TfrmMain::actHelpExecute() {
    // ProgramFolder must end in a separator, as none is added: "/opt/t/" with the language "int"
    // gives "/opt/t/Help/Tarnwick_int.hlp".
    const QString help = QString::fromStdString(FContext.ProgramFolder) + "Help/Tarnwick_" +
                         QString::fromStdString(FContext.Language()) + ".hlp";
    if (QFileInfo::exists(help))
        ShellOpenFile(help.toStdString());
    else
        LangErrorBox(22);
}

void TfrmMain::PrepareWindow(const std::string& copyrightLine) {
    setWindowTitle(PRODUCT_NAME);
    StatusBar1->setText(QString::fromStdString(copyrightLine));
    // Gives the panel a manifest of six empty values for the time before an archive is opened.
    InfoPanel->ShowManifestInfo(std::vector<std::string>(6));
}

// The position is that of the window's inside, below its title bar: a
// window manager places a new window by that point, so it is the one that
// comes back where it was saved.
void TfrmMain::ApplySettings(const TWindowSettings& settings) {
    // The tests ask whether a value was given, not whether it is nonzero. One that is missing
    // keeps its present measure: a width of 800 alone turns 640 by 480 into 800 by 480.
    if (settings.Width || settings.Height)
        resize(settings.Width.value_or(width()), settings.Height.value_or(height()));
    // Follows the resize, because it passes on the width and height set there.
    if (settings.Left || settings.Top)
        setGeometry(settings.Left.value_or(geometry().x()), settings.Top.value_or(geometry().y()), width(), height());
    // Comes after size and position, so that those become the bounds the window returns to when it
    // is no longer maximized. The other state flags are kept.
    if (settings.Maximized)
        setWindowState(*settings.Maximized ? (windowState() | Qt::WindowMaximized)
                                           : (windowState() & ~Qt::WindowMaximized));
    // The file pane is given the rest: for a splitter 632 wide and a saved 250, the sizes asked
    // for are 250 and 382. The lower bound of 1 is there because QSplitter takes 0 as a collapsed
    // pane.
    if (settings.FolderView)
        Splitter1->setSizes({*settings.FolderView, std::max(1, Splitter1->width() - *settings.FolderView)});
    // The history goes in before the destination. The first item added to an empty combo box
    // becomes its current text, which SetDestination then replaces.
    for (const std::string& folder : settings.DestinationHistory) cmbDestFolder->addItem(Shown(folder));
    if (settings.Destination) SetDestination(*settings.Destination, settings.FixedFolder);
    if (settings.OpenFilter) SetOpenFilter(*settings.OpenFilter);
}

void TfrmMain::SetDestination(const std::string& folder, bool fixedFolder) {
    // Shows the folder without adding it to the history. A fixed folder locks both ways of
    // changing it, the list and the browse button.
    cmbDestFolder->setEditText(Shown(folder));
    cmbDestFolder->setEnabled(!fixedFolder);
    btnBrowse->setEnabled(!fixedFolder);
}

void TfrmMain::SetOpenFilter(const std::string& filter) {
    FOpenFilter = Shown(filter);
}

std::string TfrmMain::DestinationText() const {
    return cmbDestFolder->currentText().toStdString();
}

// The bounds are those of the normal window, also while it is maximized.
TWindowState TfrmMain::WindowState() {
    TWindowState state;
    state.Destination = DestinationText();
    for (int i = 0; i < cmbDestFolder->count(); ++i)
        state.DestinationHistory.push_back(cmbDestFolder->itemText(i).toStdString());
    state.Maximized = isMaximized();
    const QRect bounds = state.Maximized ? normalGeometry() : geometry();
    // The flag and the bounds are read before this call because it ends the maximized state.
    // Asking for the window's state thus changes the window.
    if (state.Maximized) showNormal();
    state.Left = bounds.x();
    state.Top = bounds.y();
    state.Width = bounds.width();
    state.Height = bounds.height();
    // This is the width ApplySettings hands back to the splitter as its first size.
    state.FolderView = FlatPanel2->width();
    return state;
}
