// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "browser/fMain.h"

#include "app/mDialogs.h"
#include "app/mErrors.h"
#include "app/mFileNames.h"
#include "app/mGraphics.h"
#include "app/mLanguage.h"
#include "app/mLanguageApply.h"
#include "controls/ElidedLabel.h"
#include "controls/FXImageList.h"
#include "controls/FXLine.h"
#include "controls/GPanel.h"
#include "browser/FileListModel.h"
#include "platform/TempFolder.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFrame>
#include <QMimeData>
#include <QTableView>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWindow>
#include <map>

namespace {

const QColor kHeaderTop(165, 190, 230);
const QColor kHeaderBottom(117, 151, 206);
const QColor kBorder(89, 135, 214);

// A Windows filter "Text|*.a;*.b|..." as the file dialog's name filters.
QStringList NameFilters(const QString& filter) {
    const QStringList parts = filter.split('|');
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2)
        filters << parts[i] + " (" + QString(parts[i + 1]).replace(';', ' ') + ")";
    return filters;
}

// The panes' flat borders in the border colour.
QFrame* BorderedPane(QWidget* parent, const char* name) {
    auto* pane = new QFrame(parent);
    pane->setObjectName(name);
    pane->setFrameStyle(QFrame::Box | QFrame::Plain);
    QPalette border = pane->palette();
    border.setColor(QPalette::WindowText, kBorder);
    pane->setPalette(border);
    return pane;
}

// Qt frees an item's children by recursion, a call a level. Taken apart from
// the deepest items up, a tree of any depth is freed.
void DeleteTreeItems(QTreeWidget* tree) {
    std::vector<QTreeWidgetItem*> items;
    while (tree->topLevelItemCount() > 0) items.push_back(tree->takeTopLevelItem(0));
    const size_t topLevel = items.size();
    for (size_t i = 0; i < items.size(); ++i)
        for (int child = 0; child < items[i]->childCount(); ++child) items.push_back(items[i]->child(child));
    for (auto item = items.rbegin(); item != items.rend(); ++item) qDeleteAll((*item)->takeChildren());
    for (size_t i = 0; i < topLevel; ++i) delete items[i];
}

// The folder tree. A right click on a node outside the selection makes it
// the current and only selected node, so that the context menu acts on the
// folder pointed at; on a selected node it changes nothing. Every press, and
// every move of the current node by the keyboard, is reported once the view
// has handled it.
class TFolderTreeView : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;
    ~TFolderTreeView() override { DeleteTreeItems(this); }
    std::function<void()> OnMouseDown;

protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::RightButton) {
            QTreeWidget::mousePressEvent(event);
        } else if (QTreeWidgetItem* pointed = itemAt(event->position().toPoint()); pointed && !pointed->isSelected()) {
            setCurrentItem(pointed);
        }
        if (OnMouseDown) OnMouseDown();
    }
    void keyPressEvent(QKeyEvent* event) override {
        const QTreeWidgetItem* before = currentItem();
        QTreeWidget::keyPressEvent(event);
        if (currentItem() != before && OnMouseDown) OnMouseDown();
    }
};

// The file list reports every press once the view has handled it, and
// every change of its selection, whether made by the mouse or the keyboard
// (a click on a row of a selection of several changes the selection only
// when the button is let go).
class TFileListView : public QTableView {
public:
    using QTableView::QTableView;
    std::function<void()> OnMouseDown;
    std::function<void()> OnSelectionChanged;

protected:
    void mousePressEvent(QMouseEvent* event) override {
        // A click below the rows clears the selection, as list views do.
        if (!indexAt(event->position().toPoint()).isValid()) clearSelection();
        QTableView::mousePressEvent(event);
        if (OnMouseDown) OnMouseDown();
    }
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override {
        QTableView::selectionChanged(selected, deselected);
        if (OnSelectionChanged) OnSelectionChanged();
    }
};

// The progress panel during a bulk extraction. Repainting every entry would
// make a run of thousands of small files many times slower, so the status
// line is set and the panel repainted at most every 30 ms; it looks the same
// to the user.
class TWindowProgress : public TExtractHost {
public:
    TWindowProgress(TfrmMain& window) : FWindow(window) {}
    bool ExtractOverlapping(const std::string&) override {
        const bool yes = LangMessageDlg(Shown(LanguageText(45)), mtConfirmation, QMessageBox::Yes | QMessageBox::No,
                                        {Shown(LanguageText(14)), Shown(LanguageText(15))}) == QMessageBox::Yes;
        QGuiApplication::sync();  // what the question uncovered is drawn before the run holds the loop
        return yes;
    }
    // The status word is read from the language file once a run.
    void Begin() override {
        FStatusWord = LanguageText(16);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        FWindow.Panel3->show();
        FWindow.repaint();
        FWindow.FlatProgressBar1->setValue(0);
        FClock.start();
    }
    void SetMaximum(int maximum) override { FWindow.FlatProgressBar1->setMaximum(maximum); }
    void Step(int position, std::string_view fileName) override {
        FWindow.FlatProgressBar1->setValue(position);
        if (FClock.elapsed() < 30) return;
        FWindow.lblStatus->setText(Shown(FStatusWord + " " + std::string(fileName)));
        FWindow.lblStatus->repaint();
        FWindow.FlatProgressBar1->repaint();
        FClock.restart();
    }
    void End() override {
        FWindow.Panel3->hide();
        QApplication::restoreOverrideCursor();
    }

private:
    TfrmMain& FWindow;
    QElapsedTimer FClock;
    std::string FStatusWord;
};

// The access key of a caption in lower case: the character after a single
// "&" ("&&" stands for a plain "&"); none when the caption has none.
QString AccessKeyOf(const QString& caption) {
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != '&') continue;
        if (caption[i + 1] != '&') return caption[i + 1].toLower();
        ++i;
    }
    return {};
}

// A caption without an access key takes its first letter or digit that no
// other item of its menu uses.
QString WithAccessKey(const QString& caption, const QString& used) {
    if (!AccessKeyOf(caption).isEmpty()) return caption;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&') {
            ++i;
            continue;
        }
        if (caption[i].isLetterOrNumber() && !used.contains(caption[i].toLower()))
            return caption.left(i) + '&' + caption.mid(i);
    }
    return caption;
}

std::string FileNameOf(const std::string& path) {
    return path.substr(path.find_last_of("/\\") + 1);
}

// A node stored with its tree item.
TTreeNode* NodeOf(const QTreeWidgetItem* item) {
    return item ? reinterpret_cast<TTreeNode*>(item->data(0, Qt::UserRole).value<quintptr>()) : nullptr;
}

}  // namespace

TfrmMain::TfrmMain(QWidget* parent) : QMainWindow(parent) {
    setObjectName("frmMain");
    setWindowTitle(PRODUCT_NAME);
    setFont(TahomaFont(11));
    FMenuImages = new TFXImageList("ImageList1", 16, 16, this);
    FTreeImages = new TFXImageList("FXImageList1", 16, 16, this);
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
        if (tag >= 0) action->setData(tag);
        return action;
    };
    actOpen = make("actOpen", "&Open...", true);
    actOptions = make("actOptions", "Options...", true);
    actExit = make("actExit", "E&xit", true);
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
    for (QAction* extract : {actExtract, actExtractFolder, actExtractAll})
        connect(extract, &QAction::triggered, this,
                [this, extract] { Guarded([this, extract] { actExtractAllExecute(extract); }); });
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
    AddCommand(mnuFile, actOpen);
    mnuSave = mnuFile->addMenu("&Save");
    AddCommand(mnuSave, actExtract);
    AddCommand(mnuSave, actExtractFolder);
    mnuSave->addSeparator();
    AddCommand(mnuSave, actExtractAll);
    mnuFile->addSeparator();
    AddCommand(mnuFile, actOptions);
    mnuFile->addSeparator();
    AddCommand(mnuFile, actExit);
    connect(mnuSave->menuAction(), &QAction::changed, this, [this] { UpdateAccessKeys(mnuFile); });

    mnuView = menuBar()->addMenu("&View");
    AddCommand(mnuView, actPreview);
    AddCommand(mnuView, actPlayPreview);
    mnuView->addSeparator();
    AddCommand(mnuView, actUModInfo);

    mnuTools = menuBar()->addMenu("&Tools");
    AddCommand(mnuTools, actInstall);
    mnuTools->addSeparator();
    AddCommand(mnuTools, actDeinstall);

    mnuHelp = menuBar()->addMenu("&Help");
    AddCommand(mnuHelp, actAbout);

    PopupMenu1 = new QMenu(this);
    AddCommand(PopupMenu1, actExtract);
    AddCommand(PopupMenu1, actExtractFolder);
    PopupMenu1->addSeparator();
    AddCommand(PopupMenu1, actExtractAll);
    PopupMenu1->addSeparator();
    mnuPopPreview = AddCommand(PopupMenu1, actPreview);
    mnuPopPlayPreview = AddCommand(PopupMenu1, actPlayPreview);
}

QAction* TfrmMain::AddCommand(QMenu* menu, QAction* command) {
    QAction* item = menu->addAction(command->text());
    FCommandOf[item] = command;
    const auto follow = [this, menu, item, command] {
        item->setIcon(command->icon());
        item->setEnabled(command->isEnabled());
        UpdateAccessKeys(menu);
    };
    follow();
    connect(command, &QAction::changed, item, follow);
    connect(item, &QAction::triggered, command, &QAction::trigger);
    return item;
}

void TfrmMain::UpdateAccessKeys(QMenu* menu) {
    QString used;
    for (const QAction* item : menu->actions()) {
        const QAction* command = FCommandOf.value(item);
        used += AccessKeyOf(command ? command->text() : item->text());
    }
    for (QAction* item : menu->actions()) {
        const QAction* command = FCommandOf.value(item);
        if (!command) continue;
        const QString caption = WithAccessKey(command->text(), used);
        used += AccessKeyOf(caption);
        item->setText(caption);
    }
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
    ToolButton3->setPopupMode(QToolButton::InstantPopup);
    ToolButton3->setAutoRaise(true);
    ToolButton3->setEnabled(false);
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

TGPanel* TfrmMain::CreateHeader(QLabel*& caption, const QString& text) {
    auto* header = new TGPanel(this);
    header->SetColor_1(kHeaderTop);
    header->SetColor_2(kHeaderBottom);
    header->SetHorizontal(false);
    header->SetBevels(TBevelCut::None, TBevelCut::None);
    header->setFixedHeight(21);
    auto* layout = new QHBoxLayout(header);
    layout->setContentsMargins(6, 0, 6, 0);
    caption = new QLabel(text, header);
    caption->setFont(TahomaFont(15, true));
    QPalette white = caption->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    caption->setPalette(white);
    layout->addWidget(caption);
    return header;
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
    Splitter1->setStretchFactor(1, 1);
    connect(Splitter1, &QSplitter::splitterMoved, this, [this] { AdjustLayout(); });
    layout->addWidget(Splitter1);
    return area;
}

QWidget* TfrmMain::CreateFolderPane() {
    FlatPanel2 = BorderedPane(this, "FlatPanel2");
    FlatPanel2->setMinimumWidth(200);
    FlatPanel2->setMaximumWidth(400);
    auto* layout = new QVBoxLayout(FlatPanel2);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addWidget(CreateHeader(lblFolder, "Folders"));
    auto* tree = new TFolderTreeView(FlatPanel2);
    FolderTree = tree;
    FolderTree->setObjectName("FolderTree");
    FolderTree->setHeaderHidden(true);
    FolderTree->setRootIsDecorated(false);
    FolderTree->setIndentation(19);
    FolderTree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FolderTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FolderTree->setContextMenuPolicy(Qt::CustomContextMenu);
    FolderTree->setIconSize(QSize(16, 16));
    tree->OnMouseDown = [this] { Guarded([this] { FolderTreeMouseDown(); }); };
    connect(FolderTree, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        Guarded([&] { FolderTreeContextPopup(FolderTree->viewport()->mapToGlobal(at)); });
    });
    layout->addWidget(FolderTree, 1);
    layout->addWidget(CreateInformationPanel());
    return FlatPanel2;
}

QWidget* TfrmMain::CreateInformationPanel() {
    InfoPanel = new TGPanel(this);
    InfoPanel->setObjectName("GPanel3");
    InfoPanel->SetColor_1(kHeaderTop);
    InfoPanel->SetColor_2(kHeaderBottom);
    InfoPanel->SetHorizontal(false);
    InfoPanel->SetBevels(TBevelCut::None, TBevelCut::None);
    auto* layout = new QVBoxLayout(InfoPanel);
    layout->setContentsMargins(0, 0, 0, 6);
    layout->setSpacing(0);
    TGPanel* header = CreateHeader(lblInfo, "Information");
    imgInfo = new QLabel(header);
    imgInfo->setObjectName("imgInfo");
    imgInfo->setFixedSize(16, 16);
    static_cast<QHBoxLayout*>(header->layout())->insertWidget(0, imgInfo);
    layout->addWidget(header);
    FXLine1 = new TFXLine(InfoPanel);
    FXLine1->SetHorizontal(true);
    FXLine1->SetLineColor(kBorder);
    FXLine1->setFixedHeight(9);
    layout->addWidget(FXLine1);
    auto* grid = new QGridLayout;
    grid->setContentsMargins(6, 0, 6, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(3);
    grid->setColumnStretch(1, 1);
    QPalette white = InfoPanel->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    const auto row = [&](QLabel*& caption, TElidedLabel*& value, const QString& text, const char* name) {
        caption = new QLabel(text, InfoPanel);
        caption->setObjectName(name);
        caption->setFont(TahomaFont(11, true));
        caption->setPalette(white);
        value = new TElidedLabel(InfoPanel);
        value->setObjectName(QString(name) + "2");
        value->setPalette(white);
        const int at = grid->rowCount();
        grid->addWidget(caption, at, 0);
        grid->addWidget(value, at, 1);
    };
    row(lblProduct, lblProduct2, "Product:", "lblProduct");
    row(lblVersion, lblVersion2, "Version:", "lblVersion");
    row(lblProUrl, lblProUrl2, "URL:", "lblProUrl");
    row(lblDev, lblDev2, "Developer:", "lblDev");
    row(lblDevUrl, lblDevUrl2, "URL:", "lblDevUrl");
    // Navy rather than pure blue: pure blue is hard to read on the gradient.
    for (TElidedLabel* link : {lblProUrl2, lblDevUrl2}) {
        link->setCursor(Qt::PointingHandCursor);
        link->setStyleSheet("QLabel { color: #000080; text-decoration: underline; }"
                            "QLabel:hover { color: white; }");
        link->installEventFilter(this);
    }
    layout->addLayout(grid);
    return InfoPanel;
}

QWidget* TfrmMain::CreateFilePane() {
    QFrame* pane = BorderedPane(this, "FilePane");
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addWidget(CreateHeader(lblFiles, "Files"));
    auto* list = new TFileListView(pane);
    FileList = list;
    FileList->setObjectName("FileList");
    FFileModel = new TFileListModel(FFiles, this);
    FileList->setModel(FFileModel);
    FileList->horizontalHeader()->hide();
    FileList->verticalHeader()->hide();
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
    list->OnMouseDown = [this] { Guarded([this] { UpdateFileCommands(); }); };
    list->OnSelectionChanged = [this] { Guarded([this] { FollowFileSelection(); }); };
    connect(FileList, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        Guarded([&] { FileListContextPopup(FileList->viewport()->mapToGlobal(at)); });
    });
    layout->addWidget(FileList, 1);

    Panel3 = new QWidget(pane);
    Panel3->setObjectName("Panel3");
    auto* progress = new QHBoxLayout(Panel3);
    progress->setContentsMargins(4, 2, 4, 2);
    lblStatus = new QLabel(Panel3);
    FlatProgressBar1 = new QProgressBar(Panel3);
    FlatProgressBar1->setRange(0, 100);
    FlatProgressBar1->setTextVisible(false);
    FlatProgressBar1->setFixedHeight(12);
    progress->addWidget(lblStatus, 1);
    progress->addWidget(FlatProgressBar1);
    Panel3->hide();
    layout->addWidget(Panel3);
    return pane;
}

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
             FFolderDialogPrompt = t;
             btnBrowse->setToolTip(t);
         }},
        {"33", text(lblProduct)},
        {"34", text(lblVersion)},
        {"35", text(lblProUrl)},
        {"36", text(lblDev)},
        {"37", text(lblDevUrl)},
        {"38", text(lblDest)},
        {"39", [this](const QString& t) { FOpenDialogTitle = t; }},
        {"40", caption(actPlayPreview)},
        {"41", hint(actPlayPreview)},
        {"43", text(lblInfo)},
    };
}

void TfrmMain::PreparePictures() {
    FTreeImages->Initialize();
}

void TfrmMain::TakePictures(const TResourceLibrary& library) {
    SetMenuImages(library.Bitmap("MENU"));
    btnBrowse->setIcon(BrowseIcon(library.Bitmap("BROWSEFOLDER")));
    for (const char* icon : {"UMODFILE", "FOLDERCLOSED", "FOLDEROPEN", "UFILE"})
        FTreeImages->AddIconFromResource(library.Module(), icon);
}

void TfrmMain::SetMenuImages(const QPixmap& strip) {
    FMenuImages->Clear();
    const QPixmap images = LimeTransparent(strip);
    for (int x = 0; x + 16 <= images.width(); x += 16) FMenuImages->Add(images.copy(x, 0, 16, 16));
    const std::pair<QAction*, int> imageOf[] = {{actOpen, 0},      {actOptions, 5},     {actExtract, 1},
                                                {actExtractFolder, 8}, {actExtractAll, 2}, {actInstall, 4},
                                                {actPreview, 3},   {actPlayPreview, 12}, {actUModInfo, 6},
                                                {actHelp, 7}};
    for (const auto& [action, index] : imageOf) action->setIcon(QIcon(FMenuImages->Image(index)));
    mnuSave->setIcon(QIcon(FMenuImages->Image(9)));
    imgInfo->setPixmap(FMenuImages->Image(6));
    ToolButton3->setIcon(QIcon(FMenuImages->Image(9)));
}

void TfrmMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (FShown) return;
    FShown = true;
    Guarded([this] { FormShow(); });
}

void TfrmMain::FormShow() {
    if (FLoadImages) FLoadImages();
    LoadSettings(*this, FFirstArgument);
    FitToScreen();
    ApplyLanguage(ProgramValues().Language, false);
    if (!ProgramValues().ParamUMod.empty()) OpenUMod(ProgramValues().ParamUMod);
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    Guarded([this] { SaveSettings(*this); });
    event->accept();
}

void TfrmMain::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    AdjustLayout();
}

// The two web-address values open their address when clicked.
bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease && (watched == lblProUrl2 || watched == lblDevUrl2) &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        ShellOpen(static_cast<TElidedLabel*>(watched)->FullText().toStdString());
    // The Save button drops down the extract commands only.
    if (event->type() == QEvent::MouseButtonPress && watched == ToolButton3 &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        SetPreviewItemsVisible(false);
    return QMainWindow::eventFilter(watched, event);
}

void TfrmMain::dragEnterEvent(QDragEnterEvent* event) {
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
    OpenUMod(files.empty() ? std::string() : files.front());
}

// The pane and window limits are the widgets' minimum and maximum sizes, and
// the file list's first column stretches.
void TfrmMain::AdjustLayout() {
    FlatProgressBar1->setFixedWidth(std::max(0, FlatPanel2->width() - 16));
    FXLine1->setFixedWidth(InfoPanel->width());
}

// Saved bounds that do not fit the screen the window opens on (another
// screen, another scale) are fitted into that screen's free area. Once the
// window is on its way to the screen, its frame is put in place, so that the
// window manager puts the title bar there whatever the frame's real size.
void TfrmMain::FitToScreen() {
    if (isMaximized()) return;
    const QRect inside = geometry();
    const QScreen* screen = QGuiApplication::screenAt(inside.center());
    const QRect area = (screen ? screen : this->screen())->availableGeometry();
    const TFrameExtents frame = FrameExtents();
    const std::optional<TScreenRect> fitted =
        FittedFrame({inside.x(), inside.y(), inside.width(), inside.height()}, frame,
                    {area.x(), area.y(), area.width(), area.height()}, minimumWidth(), minimumHeight());
    if (!fitted) return;
    const QRect placed(fitted->Left + frame.Left, fitted->Top + frame.Top, fitted->Width - frame.Left - frame.Right,
                       fitted->Height - frame.Top - frame.Bottom);
    setGeometry(placed);
    // Bounds set in the meantime, by the user or the program, stay.
    QMetaObject::invokeMethod(
        this, [this, placed, framePosition = QPoint(fitted->Left, fitted->Top)] {
            QWindow* window = windowHandle();
            if (window && geometry() == placed) window->setFramePosition(framePosition);
        },
        Qt::QueuedConnection);
}

// Until the window manager has framed the window, its frame is not known;
// the style's title bar and frame stand in for it.
TFrameExtents TfrmMain::FrameExtents() const {
    const QRect outer = frameGeometry();
    const QRect inner = geometry();
    if (outer != inner)
        return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                outer.bottom() - inner.bottom()};
    const int border = style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, this);
    return {border, style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this) + border, border, border};
}

bool TfrmMain::OpenUMod(const std::string& path) {
    auto archive = std::make_unique<TUMOD>();
    try {
        archive->Open(path);
    } catch (const std::exception& error) {
        ShowException(QString::fromStdString(error.what()));
        return false;
    }
    FUMod = std::move(archive);
    FCurrentUMod = path;
    FEntryNames = EntryNames(*FUMod);
    FTree.BuildFolderTree(FileNameOf(path), FEntryNames);
    FFiles.Clear();
    ShowFolderTree();
    ShowFileList();
    ShowManifestInfo(FUMod->GetManifestInfo());
    for (QAction* action : {actInstall, actExtractAll, actUModInfo, actReport}) action->setEnabled(true);
    ToolButton3->setEnabled(true);
    for (QAction* action : {actExtract, actExtractFolder, actPreview, actPlayPreview}) action->setEnabled(false);
    return true;
}

void TfrmMain::ShowManifestInfo(const std::vector<std::string>& values) {
    const TManifestPanel panel = ::ShowManifestInfo(values);
    lblProduct2->SetFullText(Shown(panel.Product));
    lblProUrl2->SetFullText(Shown(panel.ProductURL));
    lblDev2->SetFullText(Shown(panel.Developer));
    lblDevUrl2->SetFullText(Shown(panel.DeveloperURL));
    lblVersion2->SetFullText(Shown(panel.Version));
}

void TfrmMain::ShowFolderTree() {
    DeleteTreeItems(FolderTree);
    QTreeWidgetItem* root = NewTreeItems(*FTree.Root());
    FolderTree->addTopLevelItem(root);
    root->setExpanded(true);
    FolderTree->setCurrentItem(nullptr);
    FolderTree->clearSelection();
}

// The items are made without recursion and apart from the view, which then
// takes them all at once. The archive's own node, named like its file, is
// drawn in bold.
QTreeWidgetItem* TfrmMain::NewTreeItems(const TTreeNode& root) const {
    const std::string archiveName = FileNameOf(FCurrentUMod);
    std::map<std::pair<int, int>, QIcon> icons;
    const auto fill = [&](QTreeWidgetItem* item, const TTreeNode& node) {
        item->setText(0, Shown(node.Text));
        item->setData(0, Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(&node)));
        QIcon& icon = icons[{node.ImageIndex, node.SelectedIndex}];
        if (icon.isNull()) {
            icon.addPixmap(FTreeImages->Image(node.ImageIndex));
            icon.addPixmap(FTreeImages->Image(node.SelectedIndex), QIcon::Selected);
        }
        item->setIcon(0, icon);
        if (node.Text == archiveName) item->setFont(0, TahomaFont(11, true));
    };
    auto* top = new QTreeWidgetItem;
    fill(top, root);
    std::vector<std::pair<QTreeWidgetItem*, const TTreeNode*>> pending{{top, &root}};
    while (!pending.empty()) {
        const auto [item, node] = pending.back();
        pending.pop_back();
        for (const TTreeNode* child : node->Children) {
            auto* childItem = new QTreeWidgetItem(item);
            fill(childItem, *child);
            pending.push_back({childItem, child});
        }
    }
    return top;
}

void TfrmMain::ShowFileList() {
    FFileModel->SetFileIcon(QIcon(FTreeImages->Image(tiFile)));
    FFileModel->Refill();
}

// The model's selection flags from what the views show selected.
void TfrmMain::SyncSelection() const {
    for (TTreeNode* node : FTree.Nodes()) node->Selected = false;
    for (const QTreeWidgetItem* item : FolderTree->selectedItems())
        if (TTreeNode* node = NodeOf(item)) node->Selected = true;
    FFiles.ClearSelection();
    for (const QItemSelectionRange& range : FileList->selectionModel()->selection())
        FFiles.SelectRows(static_cast<size_t>(range.top()), static_cast<size_t>(range.bottom()));
}

void TfrmMain::SetPreviewItemsVisible(bool visible) {
    mnuPopPreview->setVisible(visible);
    mnuPopPlayPreview->setVisible(visible);
}

void TfrmMain::ListCurrentFolder() {
    const TTreeNode* current = NodeOf(FolderTree->currentItem());
    if (!current) return;
    actExtractFolder->setEnabled(current != FTree.Root());
    FFiles.ListFolderFiles(FTree.NodeFolderPath(current), FEntryNames, *FUMod);
    ShowFileList();
}

void TfrmMain::FolderTreeMouseDown() {
    SetPreviewItemsVisible(false);
    actPreview->setEnabled(false);
    if (FUMod) ListCurrentFolder();
    actExtract->setEnabled(false);
    actPlayPreview->setEnabled(false);
}

void TfrmMain::FolderTreeContextPopup(const QPoint& position) {
    if (FUMod) ListCurrentFolder();
    actExtract->setEnabled(false);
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
    const std::optional<TListItem> first = FirstSelectedRow();
    if (!first) {
        for (QAction* action : {actExtract, actPreview, actPlayPreview}) action->setEnabled(false);
        return;
    }
    actExtract->setEnabled(true);
    const size_t dot = first->Caption.rfind('.');
    const std::string extension = dot == std::string::npos ? first->Caption : first->Caption.substr(dot + 1);
    const auto& viewable = ProgramValues().ViewableExts;
    actPreview->setEnabled(std::find(viewable.begin(), viewable.end(), extension) != viewable.end());
    static const char* const musicExts[] = {"mp1", "mp2", "mp3", "wav", "ogg", "umx",
                                            "mod", "mo3", "s3m", "it",  "mtm", "xm"};
    actPlayPreview->setEnabled(std::find(std::begin(musicExts), std::end(musicExts), extension) !=
                               std::end(musicExts));
}

// From the selection's ranges: a step through a folder of many files with
// the arrow keys costs no walk through all of its rows.
std::optional<TListItem> TfrmMain::FirstSelectedRow() const {
    int first = -1;
    for (const QItemSelectionRange& range : FileList->selectionModel()->selection())
        if (first < 0 || range.top() < first) first = range.top();
    if (first < 0 || static_cast<size_t>(first) >= FFiles.Count()) return std::nullopt;
    return FFiles.Item(static_cast<size_t>(first));
}

std::optional<TListItem> TfrmMain::FirstSelectedItem() const {
    SyncSelection();
    const auto first = FFiles.FirstSelected();
    return first ? std::optional<TListItem>(*first) : std::nullopt;
}

int TfrmMain::MusicEntryIndex() const {
    SyncSelection();
    const auto first = FFiles.FirstSelected();
    if (!first) return -1;
    const std::string name = ItemEntryName(*first);
    const auto found = std::find(FEntryNames.begin(), FEntryNames.end(), name);
    return found == FEntryNames.end() ? -1 : static_cast<int>(found - FEntryNames.begin());
}

TExtractRequest TfrmMain::ExtractRequestFor(TExtractMode mode) const {
    SyncSelection();
    TExtractRequest request;
    request.Mode = mode;
    request.Destination = cmbDestFolder->currentText().toStdString();
    request.EntryNames.assign(FEntryNames.begin(), FEntryNames.end());
    request.ArchiveFileName = FileNameOf(FCurrentUMod);
    for (const TTreeNode* node : FTree.SelectedNodes()) request.SelectedFolders.push_back(FTree.NodeFolderPath(node));
    for (const TListItem& item : FFiles.SelectedItems())
        request.SelectedRows.push_back({item.Caption, item.Folder, item.EntryIndex});
    request.NoManifest = ProgramValues().bNoManifest;
    request.LogFile = ProgramValues().bLogFile;
    return request;
}

void TfrmMain::actExtractAllExecute(QAction* action) {
    if (!FUMod) return;
    const TExtractRequest request = ExtractRequestFor(static_cast<TExtractMode>(action->data().toInt()));
    // The run holds the event loop. A menu that started it has just closed:
    // what it uncovered is taken from the window system and drawn first.
    QGuiApplication::sync();
    TWindowProgress progress(*this);
    if (ExtractFiles(request, *FUMod, progress) == erNoDestination)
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
    if (!folder.isEmpty()) ChooseDestination(folder);
}

void TfrmMain::ChooseDestination(const QString& folder) {
    if (cmbDestFolder->findText(folder, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0) cmbDestFolder->addItem(folder);
    cmbDestFolder->setEditText(folder);
}

void TfrmMain::actHelpExecute() {
    const QString help = QString::fromStdString(ProgramFolder()) + "Help/Tarnwick_" +
                         QString::fromStdString(ProgramValues().Language) + ".hlp";
    if (QFileInfo::exists(help))
        ShellOpenFile(help.toStdString());
    else
        LangErrorBox(22);
}

void TfrmMain::PrepareWindow(const std::string& copyrightLine) {
    setWindowTitle(PRODUCT_NAME);
    StatusBar1->setText(QString::fromStdString(copyrightLine));
    ShowManifestInfo(std::vector<std::string>(6));
}

void TfrmMain::SetWindowWidth(int width) {
    resize(width, height());
}

void TfrmMain::SetWindowHeight(int height) {
    resize(width(), height);
}

// The position is that of the window's inside, below its title bar: a
// window manager places a new window by that point, so it is the one that
// comes back where it was saved.
void TfrmMain::SetWindowLeft(int left) {
    setGeometry(left, geometry().y(), width(), height());
}

void TfrmMain::SetWindowTop(int top) {
    setGeometry(geometry().x(), top, width(), height());
}

void TfrmMain::SetMaximized(bool maximized) {
    setWindowState(maximized ? (windowState() | Qt::WindowMaximized) : (windowState() & ~Qt::WindowMaximized));
}

void TfrmMain::SetFolderView(int width) {
    Splitter1->setSizes({width, std::max(1, Splitter1->width() - width)});
}

void TfrmMain::AddDestinationHistory(const std::string& folder) {
    cmbDestFolder->addItem(Shown(folder));
}

void TfrmMain::SetDestination(const std::string& folder, bool fixedFolder) {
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

std::vector<std::string> TfrmMain::DestinationHistory() const {
    std::vector<std::string> history;
    for (int i = 0; i < cmbDestFolder->count(); ++i) history.push_back(cmbDestFolder->itemText(i).toStdString());
    return history;
}

bool TfrmMain::IsMaximized() const {
    return isMaximized();
}

// The bounds are those of the normal window, also while it is maximized.
void TfrmMain::RestoreNormalState() {
    FRestoredBounds = normalGeometry();
    showNormal();
}

QRect TfrmMain::NormalBounds() const {
    if (FRestoredBounds.isValid()) return FRestoredBounds;
    return isMaximized() ? normalGeometry() : geometry();
}

int TfrmMain::WindowLeft() const {
    return NormalBounds().x();
}

int TfrmMain::WindowTop() const {
    return NormalBounds().y();
}

int TfrmMain::WindowWidth() const {
    return NormalBounds().width();
}

int TfrmMain::WindowHeight() const {
    return NormalBounds().height();
}

int TfrmMain::FolderView() const {
    return FlatPanel2->width();
}
