// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "options/fOptions.h"

#include "app/mDialogs.h"
#include "app/mErrors.h"
#include "app/mGraphics.h"
#include "app/mLanguage.h"
#include "platform/Conversions.h"
#include "platform/Exception.h"
#include "platform/ProfileFile.h"
#include "platform/ShellEntry.h"
#include "platform/StringCompare.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

namespace {

// Runs the options dialog, which edits file type definitions, games and general settings on two
// pages. FormShow refills everything from the settings file at each showing. Definitions are then
// edited in FDefs, a copy of the dialog's own, while game edits go straight to the list in the
// shared context. Changes enable btnApply, and that enabled state is also what the OK button reads
// to decide whether to write. WriteSettings gathers the controls into one TOptionsSettings and
// hands it on together with the context and the dialog itself.
const char* const kUModDefs = "UModDefs";
const char* const kMain = "Main";
// The pictures of the main window's general image list beside each row.
constexpr int kDefImage = 10;
constexpr int kGameImage = 11;
// Width and height of one picture in the strip, and so also the step from one picture to the next.
constexpr int kImageSize = 16;

// A list that reports a click of any mouse button once the click has
// changed its selection: a click on the empty part of the list clears the
// selection only when the button is let go.
class TPickList : public QTreeWidget {
public:
    TPickList(QWidget* parent, std::function<void()> mouseDown) : QTreeWidget(parent), FMouseDown(std::move(mouseDown)) {}

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        QTreeWidget::mouseReleaseEvent(event);
        Guarded(FMouseDown);
    }

private:
    std::function<void()> FMouseDown;
};

QLabel* Heading(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(TahomaFont(11, true));
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    return label;
}

// Sorting stays off in these lists, so a row number can serve directly as an index into FDefs or
// the game list. Turning on sorting by header would break that.
QTreeWidget* ListOf(const QString& first, const QString& second, QWidget* parent, std::function<void()> mouseDown) {
    auto* list = new TPickList(parent, std::move(mouseDown));
    list->setColumnCount(2);
    list->setHeaderLabels({first, second});
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setColumnWidth(0, 170);
    return list;
}

// Creates the picture label and hands it back through the reference; it stays blank until
// TakePictures sets its pixmap. The heading must already have its parent, because the picture
// takes the same one.
QHBoxLayout* HeadingRow(QLabel*& picture, QLabel* heading) {
    auto* row = new QHBoxLayout;
    picture = new QLabel(heading->parentWidget());
    picture->setFixedSize(16, 16);
    row->addWidget(picture);
    row->addWidget(heading, 1);
    return row;
}

QLabel* LabelFor(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

// Constructing the item with the list as parent appends it and gives the list ownership, so rows
// appear in the order of the calls.
void ShowRow(QTreeWidget* list, const QIcon& icon, const std::string& first, const std::string& second) {
    auto* item = new QTreeWidgetItem(list, {Shown(first), Shown(second)});
    item->setIcon(0, icon);
}

// Takes the text as it stands, with any spaces at its ends. The mouse handlers trim what they load
// into the fields, so changing an entry stores it without such spaces unless they are typed again.
std::string Stored(const QLineEdit* edit) {
    return edit->text().toStdString();
}

// Gives -1 when nothing is selected, which the mouse handlers take as a click on the empty part of
// the list.
int SelectedRow(const QTreeWidget* list) {
    const QList<QTreeWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->indexOfTopLevelItem(selected.first());
}

std::string SettingsText(const TProfileFile& settings, const char* key) {
    return settings.ReadString(kMain, key);
}

}  // namespace

TfrmOptions::TfrmOptions(TProgramContext& context, QWidget* parent, TMainWindowTarget* mainWindow)
    : QDialog(parent), FContext(context), FMainWindow(mainWindow) {
    setObjectName("frmOptions");
    setWindowTitle("Options...");
    setFont(TahomaFont(11));
    resize(440, 470);
    auto* layout = new QVBoxLayout(this);
    Pages = new QTabWidget(this);
    ElTabSheet1 = CreateGeneralPage();
    ElTabSheet2 = CreateGamesPage();
    Pages->addTab(ElTabSheet1, "&General");
    Pages->addTab(ElTabSheet2, "Ga&mes Settings");
    layout->addWidget(Pages, 1);
    auto* buttons = new QHBoxLayout;
    Button1 = new QPushButton("OK", this);
    Button1->setDefault(true);
    Button2 = new QPushButton("Cancel", this);
    btnApply = new QPushButton("A&pply", this);
    btnApply->setEnabled(false);
    buttons->addStretch(1);
    for (QPushButton* button : {Button1, Button2, btnApply}) buttons->addWidget(button);
    layout->addLayout(buttons);
    // Handlers are connected only after both pages and btnApply exist, since the connections need
    // the controls and SetChanged uses btnApply.
    ConnectHandlers();
    // The chain covers controls of both pages and the button row, so it can be set only once all
    // of them have been created.
    SetTabChain({Pages, ListView1, Edit1, Edit2, Button3, Button4, Button5, CheckBox3, chkLogFile, chkManifest,
                 CheckBox2, Edit3, SpeedButton1, CheckBox4, ComboBox1, ListView2, txtGameName, txtGamePath,
                 btnAddGamePath, Button10, btnAddGame, btnDelGame, btnGameDelAll, Button1, Button2, btnApply});
}

QWidget* TfrmOptions::CreateGeneralPage() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    ListView1 = ListOf("Description", "Extension", page, [this] { ListView1MouseDown(); });
    cxBvLabel1 = Heading("&Unreal Module Files", page);
    cxBvLabel1->setBuddy(ListView1);
    layout->addLayout(HeadingRow(Image1, cxBvLabel1));
    layout->addWidget(ListView1, 1);
    auto* fields = new QGridLayout;
    Edit1 = new QLineEdit(page);
    Edit2 = new QLineEdit(page);
    Label1 = LabelFor("&Description:", Edit1, page);
    Label2 = LabelFor("File E&xtension:", Edit2, page);
    fields->addWidget(Label1, 0, 0);
    fields->addWidget(Edit1, 0, 1);
    fields->addWidget(Label2, 1, 0);
    fields->addWidget(Edit2, 1, 1);
    layout->addLayout(fields);
    auto* edit = new QHBoxLayout;
    Button3 = new QPushButton("&Add", page);
    Button4 = new QPushButton("D&elete", page);
    Button5 = new QPushButton("Dele&te All", page);
    // The delete buttons start disabled. Button4 is enabled by selecting a row, Button5 by
    // FormShow when the settings hold definitions.
    Button4->setEnabled(false);
    Button5->setEnabled(false);
    edit->addStretch(1);
    for (QPushButton* button : {Button3, Button4, Button5}) edit->addWidget(button);
    layout->addLayout(edit);

    cxBvLabel2 = Heading("Additional", page);
    layout->addLayout(HeadingRow(Image2, cxBvLabel2));
    CheckBox3 = new QCheckBox("Show &splash screen", page);
    chkLogFile = new QCheckBox("Create L&og file for Deinstallation", page);
    chkManifest = new QCheckBox("Do &not extract Manifest.*", page);
    CheckBox4 = new QCheckBox("Enable &file manager extension", page);
    for (QCheckBox* box : {CheckBox3, chkLogFile, chkManifest}) layout->addWidget(box);
    auto* fixed = new QHBoxLayout;
    CheckBox2 = new QCheckBox("Al&ways extract to folder:", page);
    Edit3 = new QLineEdit(page);
    Edit3->setEnabled(false);
    SpeedButton1 = new QToolButton(page);
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->setEnabled(false);
    fixed->addWidget(CheckBox2);
    fixed->addWidget(Edit3, 1);
    fixed->addWidget(SpeedButton1);
    layout->addLayout(fixed);
    layout->addWidget(CheckBox4);
    auto* language = new QHBoxLayout;
    ComboBox1 = new QComboBox(page);
    // The edit part shows a language that has no file; typing is refused, so
    // a language can only be picked from the list.
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->lineEdit()->setReadOnly(true);
    Label3 = LabelFor("&Language:", ComboBox1, page);
    language->addWidget(Label3);
    language->addWidget(ComboBox1, 1);
    layout->addLayout(language);
    return page;
}

QWidget* TfrmOptions::CreateGamesPage() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    ListView2 = ListOf("Game", "Folder", page, [this] { ListView2MouseDown(); });
    cxBvLabel3 = Heading("Game&s", page);
    cxBvLabel3->setBuddy(ListView2);
    layout->addLayout(HeadingRow(Image3, cxBvLabel3));
    layout->addWidget(ListView2, 1);
    auto* fields = new QGridLayout;
    txtGameName = new QLineEdit(page);
    txtGamePath = new QLineEdit(page);
    Label4 = LabelFor("&Name:", txtGameName, page);
    Label5 = LabelFor("Pat&h:", txtGamePath, page);
    btnAddGamePath = new QToolButton(page);
    btnAddGamePath->setAutoRaise(true);
    fields->addWidget(Label4, 0, 0);
    // The name field spans two columns because the row below needs the third for the browse
    // button.
    fields->addWidget(txtGameName, 0, 1, 1, 2);
    fields->addWidget(Label5, 1, 0);
    fields->addWidget(txtGamePath, 1, 1);
    fields->addWidget(btnAddGamePath, 1, 2);
    layout->addLayout(fields);
    auto* edit = new QHBoxLayout;
    Button10 = new QPushButton("&Find Games", page);
    btnAddGame = new QPushButton("&Add", page);
    btnDelGame = new QPushButton("D&elete", page);
    btnGameDelAll = new QPushButton("Dele&te All", page);
    btnDelGame->setEnabled(false);
    btnGameDelAll->setEnabled(false);
    edit->addWidget(Button10);
    edit->addStretch(1);
    for (QPushButton* button : {btnAddGame, btnDelGame, btnGameDelAll}) edit->addWidget(button);
    layout->addLayout(edit);
    return page;
}

// Edit1 and Edit2 are left out on purpose of the change signals below: typing a definition changes
// nothing to be saved until Button3 takes it over. The game fields do report, so even selecting a
// game, which fills them, enables btnApply.
void TfrmOptions::ConnectHandlers() {
    // The clicked signal comes from the user's action and not from setChecked. FormShow can
    // therefore set the check boxes without running their handlers, and must itself enable what
    // depends on them.
    const auto on = [this](QAbstractButton* button, void (TfrmOptions::*handler)()) {
        connect(button, &QAbstractButton::clicked, this, [this, handler] { Guarded([this, handler] { (this->*handler)(); }); });
    };
    on(Button3, &TfrmOptions::Button3Click);
    on(Button4, &TfrmOptions::Button4Click);
    on(Button5, &TfrmOptions::Button5Click);
    on(CheckBox2, &TfrmOptions::CheckBox2Click);
    on(SpeedButton1, &TfrmOptions::SpeedButton1Click);
    for (QCheckBox* box : {CheckBox3, CheckBox4, chkManifest, chkLogFile}) on(box, &TfrmOptions::CheckBox1Click);
    on(btnApply, &TfrmOptions::btnApplyClick);
    on(Button1, &TfrmOptions::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    on(btnAddGame, &TfrmOptions::btnAddGameClick);
    on(btnAddGamePath, &TfrmOptions::btnAddGamePathClick);
    on(btnDelGame, &TfrmOptions::btnDelGameClick);
    on(btnGameDelAll, &TfrmOptions::btnGameDelAllClick);
    on(Button10, &TfrmOptions::Button10Click);
    // Texts changed by the program count as well as typed ones.
    for (QLineEdit* edit : {Edit3, txtGameName, txtGamePath})
        connect(edit, &QLineEdit::textChanged, this, [this] { SetChanged(true); });
    connect(ComboBox1, &QComboBox::currentTextChanged, this, [this] { SetChanged(true); });
}

void TfrmOptions::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, for example when a minimised window is
    // restored. Reloading then would throw away edits that have not been saved.
    if (!event->spontaneous()) Guarded([this] { FormShow(); });
}

// Clears the old state, reads the settings, then resets the selection and the edit modes. Filling
// the fields emits change signals, so the order of the last steps matters.
void TfrmOptions::FormShow() {
    ComboBox1->clear();
    for (const std::string& name : ListFileDir()) ComboBox1->addItem(Shown(name));
    ComboBox1->setCurrentIndex(-1);
    // With no index chosen, the edit part can show the current language even if the list has no
    // such name. The lookup further down replaces this text only when it finds the saved language
    // in the list.
    ComboBox1->setEditText(Shown(FContext.Language()));

    FDefs.clear();
    ListView1->clear();
    // Empties the context's own list, so game edits left over from an earlier showing give way to
    // what the settings file holds.
    FContext.Games.DeleteAllGames();
    ListView2->clear();

    const TProfileFile settings(SettingsFilePath());
    const int numDefs = settings.ReadListCount(kUModDefs, "NumDefs", "Def");
    if (numDefs > 0) Button5->setEnabled(true);
    for (int n = 1; n < numDefs; ++n) {
        const std::string def = settings.ReadString(kUModDefs, "Def" + std::to_string(n));
        // An entry holds description and extension with a bar between them: "Maps|unr" gives the
        // description "Maps" and the extension "unr". Further fields are ignored.
        FDefs.push_back({GetField(def, "|", 1), GetField(def, "|", 2)});
    }
    ShowDefs();

    const bool fixedFolder = StrToBool(SettingsText(settings, "StdExtract"));
    CheckBox2->setChecked(fixedFolder);
    // Set here because setChecked does not run CheckBox2Click, which otherwise keeps the folder
    // field and its button in step with the box.
    Edit3->setEnabled(fixedFolder);
    SpeedButton1->setEnabled(fixedFolder);
    CheckBox3->setChecked(IsTrueUnlessFalse(SettingsText(settings, "Splash")));
    CheckBox4->setChecked(IsTrueUnlessFalse(SettingsText(settings, "Shell")));
    chkManifest->setChecked(IsTrueUnlessFalse(SettingsText(settings, "bNoManifest")));
    chkLogFile->setChecked(IsTrueUnlessFalse(SettingsText(settings, "bLogFile")));
    Edit3->setText(Shown(SettingsText(settings, "StdFolder")));

    const int language = ComboBox1->findText(Shown(SettingsText(settings, "Language")), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (language >= 0) ComboBox1->setCurrentIndex(language);

    FContext.Games.LoadGames(settings);
    ShowGames();
    if (FContext.Games.Count() > 0) btnGameDelAll->setEnabled(true);

    // Both indexes at -1 mean that the next press of an add button appends an entry. The captions
    // set below must agree with this.
    FChangingDef = FChangingGame = -1;
    ListView1->clearSelection();
    ListView2->clearSelection();
    Edit1->clear();
    Edit2->clear();
    const QString addCaption = Shown(LanguageText(11));
    Button3->setText(addCaption);
    btnAddGame->setText(addCaption);
    btnApply->setText(Shown(LanguageText(12)));
    txtGameName->clear();
    txtGamePath->clear();

    // Must follow all the filling above, which has enabled btnApply through the change signals.
    // Set earlier, the dialog would open as if it had been edited.
    SetChanged(false);
    btnDelGame->setEnabled(false);
    Button4->setEnabled(false);
    Pages->setCurrentWidget(ElTabSheet1);
    Edit1->setFocus();
}

// The button's enabled state is the dialog's only record of unsaved changes; there is no separate
// flag. Disabling it for another reason would make Button1Click skip the writing.
void TfrmOptions::SetChanged(bool changed) {
    btnApply->setEnabled(changed);
}

// FChangingDef and the caption of Button3 belong together: -1 goes with text 11, an index into
// FDefs with text 12. Changing one without the other would make the button do something else than
// it says.
void TfrmOptions::SetDefsAddMode() {
    FChangingDef = -1;
    Button3->setText(Shown(LanguageText(11)));
}

void TfrmOptions::SetDefsChangeMode(int index) {
    FChangingDef = index;
    Button3->setText(Shown(LanguageText(12)));
}

void TfrmOptions::SetGamesAddMode() {
    FChangingGame = -1;
    btnAddGame->setText(Shown(LanguageText(11)));
}

// The index refers to the order of the game list at the time of the click, so it has to be dropped
// once entries are removed or the list is refilled.
void TfrmOptions::SetGamesChangeMode(int index) {
    FChangingGame = index;
    btnAddGame->setText(Shown(LanguageText(12)));
}

// Rebuilds all rows from FDefs, which also loses the selection. Callers that go on to a new entry
// therefore reset FChangingDef and Button4 as well.
void TfrmOptions::ShowDefs() {
    ListView1->clear();
    for (const TUModDef& def : FDefs) ShowRow(ListView1, FDefIcon, def.Description, def.Extension);
}

void TfrmOptions::ShowGames() {
    ListView2->clear();
    for (const TGameEntry& game : FContext.Games.Entries()) ShowRow(ListView2, FGameIcon, game.Name, game.Folder);
}

void TfrmOptions::SortDefs() {
    // A stable sort leaves entries with equal descriptions in their former order. It sorts FDefs
    // itself and not just the view, so rows and indexes still agree, and the sorted order is the
    // one later saved.
    std::stable_sort(FDefs.begin(), FDefs.end(),
                     [](const TUModDef& a, const TUModDef& b) { return lstrcmpA(a.Description, b.Description) < 0; });
    ShowDefs();
}

// Runs on the release of a mouse button, once the selection is final. A selected row loads the
// fields for changing; none returns them to adding.
void TfrmOptions::ListView1MouseDown() {
    const int row = SelectedRow(ListView1);
    if (row >= 0) {
        Edit1->setText(Shown(FDefs[static_cast<size_t>(row)].Description).trimmed());
        Edit2->setText(Shown(FDefs[static_cast<size_t>(row)].Extension).trimmed());
        Button4->setEnabled(true);
        SetDefsChangeMode(row);
    } else {
        SetDefsAddMode();
        Edit1->clear();
        Edit2->clear();
        Button4->setEnabled(false);
    }
}

void TfrmOptions::Button3Click() {
    if (Edit1->text().isEmpty() || Edit2->text().isEmpty()) {
        LangErrorBox(13);
    } else {
        // The index decides between the two uses of the button: -1 appends, while 2 overwrites the
        // third entry.
        if (FChangingDef < 0) {
            FDefs.push_back({Stored(Edit1), Stored(Edit2)});
        } else {
            FDefs[static_cast<size_t>(FChangingDef)] = {Stored(Edit1), Stored(Edit2)};
            SetDefsAddMode();
        }
        Edit1->clear();
        Edit2->clear();
        SetChanged(true);
        Button4->setEnabled(false);
        FChangingDef = -1;
        ListView1->clearSelection();
    }
    Edit1->setFocus();
    SortDefs();
}

void TfrmOptions::Button4Click() {
    // The test keeps -1 away from erase. With index 1 of three entries the second goes and the
    // third moves to index 1, so the index must be dropped afterwards or it would name another
    // entry.
    if (FChangingDef >= 0) FDefs.erase(FDefs.begin() + FChangingDef);
    ShowDefs();
    Button4->setEnabled(false);
    if (FDefs.empty()) Button5->setEnabled(false);
    SetDefsAddMode();
    SetChanged(true);
    Edit1->setFocus();
}

// Only FDefs is emptied here; the settings file keeps its definitions until WriteSettings runs.
void TfrmOptions::Button5Click() {
    SetDefsAddMode();
    Button4->setEnabled(false);
    Button5->setEnabled(false);
    FDefs.clear();
    ShowDefs();
    SetChanged(true);
    Edit1->setFocus();
}

// Unticking the box only disables the folder field. Its text stays and is still passed on when the
// settings are written.
void TfrmOptions::CheckBox2Click() {
    Edit3->setEnabled(CheckBox2->isChecked());
    SpeedButton1->setEnabled(CheckBox2->isChecked());
    SetChanged(true);
}

void TfrmOptions::SpeedButton1Click() {
    const QString folder = BrowseFolder(Edit3->text());
    // An empty result means that no folder was chosen, so the old one stays and nothing counts as
    // changed.
    if (folder.isEmpty()) return;
    Edit3->setText(folder);
    SetChanged(true);
}

// Shared by four check boxes that have no dependent controls. Their values are read only when the
// settings are gathered.
void TfrmOptions::CheckBox1Click() {
    SetChanged(true);
}

void TfrmOptions::btnApplyClick() {
    WriteSettings();
}

void TfrmOptions::Button1Click() {
    // Writes only if something changed since the last write. If writing throws, accept is not
    // reached and the dialog stays open with its contents.
    if (btnApply->isEnabled()) WriteSettings();
    accept();
}

void TfrmOptions::ListView2MouseDown() {
    const int row = SelectedRow(ListView2);
    if (row >= 0) {
        // The reference points into the context's list, so it is used only here, before anything
        // can alter that list.
        const TGameEntry& game = FContext.Games[static_cast<size_t>(row)];
        txtGameName->setText(Shown(game.Name).trimmed());
        txtGamePath->setText(Shown(game.Folder).trimmed());
        btnDelGame->setEnabled(true);
        SetGamesChangeMode(row);
    } else {
        SetGamesAddMode();
        txtGameName->clear();
        txtGamePath->clear();
        btnDelGame->setEnabled(false);
    }
}

void TfrmOptions::btnAddGameClick() {
    // Both fields are required, and the early return keeps the texts and the mode for another try.
    // The path is not tested for being a game folder here; only the browse button does that.
    if (txtGameName->text().isEmpty() || txtGamePath->text().isEmpty()) {
        LangErrorBox(13);
        return;
    }
    TGameList& games = FContext.Games;
    if (FChangingGame < 0) {
        games.AddGame(Stored(txtGameName), Stored(txtGamePath));
    } else {
        games.ChangeGame(static_cast<size_t>(FChangingGame), Stored(txtGameName), Stored(txtGamePath));
        SetGamesAddMode();
    }
    btnGameDelAll->setEnabled(true);
    btnDelGame->setEnabled(false);
    // Both fields hold text at this point, so clearing them emits textChanged and enables
    // btnApply. That is why this method has no SetChanged call of its own.
    txtGameName->clear();
    txtGamePath->clear();
    FChangingGame = -1;
    ShowGames();
}

void TfrmOptions::btnAddGamePathClick() {
    // Asks again, starting from the folder just refused, until a game folder is picked or the
    // choice is given up. In the latter case txtGamePath keeps its text.
    for (QString folder = BrowseFolder(txtGamePath->text()); !folder.isEmpty(); folder = BrowseFolder(folder)) {
        if (IsGameFolder(folder.toStdString())) {
            txtGamePath->setText(folder);
            return;
        }
        LangErrorBox(9);
    }
}

void TfrmOptions::btnDelGameClick() {
    TGameList& games = FContext.Games;
    // The row is read before ShowGames, which clears the list and with it the selection. Nothing
    // is deleted when no row is selected.
    const int row = SelectedRow(ListView2);
    if (row >= 0) games.DeleteGame(static_cast<size_t>(row));
    ShowGames();
    SetGamesAddMode();
    txtGameName->clear();
    txtGamePath->clear();
    btnDelGame->setEnabled(false);
    if (games.Count() == 0) btnGameDelAll->setEnabled(false);
}

void TfrmOptions::btnGameDelAllClick() {
    FContext.Games.DeleteAllGames();
    ShowGames();
    SetGamesAddMode();
    txtGameName->clear();
    txtGamePath->clear();
    btnDelGame->setEnabled(false);
    btnGameDelAll->setEnabled(false);
}

void TfrmOptions::Button10Click() {
    TGameList& games = FContext.Games;
    const std::string failure = games.FindGames();
    // The list is shown before the failure is thrown, so the view matches the game list even when
    // the search reports a problem. The throw skips the remaining steps, so fields and edit mode
    // stay as they were.
    ShowGames();
    if (!failure.empty()) throw Exception(failure);
    if (games.Count() > 0) btnGameDelAll->setEnabled(true);
    // Called outright because clearing fields that are already empty emits no signal.
    SetChanged(true);
    SetGamesAddMode();
    txtGameName->clear();
    txtGamePath->clear();
    btnDelGame->setEnabled(false);
    if (games.Count() == 0) btnGameDelAll->setEnabled(false);
}

QString TfrmOptions::BrowseFolder(const QString& start) {
    return ChooseFolder(this, FFolderDialogTitle, FFolderDialogPrompt, start);
}

// Takes a snapshot of the controls and a copy of FDefs. Games are not part of it, since their
// edits are already in the context that WriteSettings passes along.
TOptionsSettings TfrmOptions::SettingsFromControls() const {
    TOptionsSettings options;
    options.LanguageName = ComboBox1->currentText().toStdString();
    options.Defs = FDefs;
    options.StdExtract = CheckBox2->isChecked();
    options.StdFolder = Stored(Edit3);
    options.Splash = CheckBox3->isChecked();
    options.LogFile = chkLogFile->isChecked();
    options.Shell = CheckBox4->isChecked();
    options.NoManifest = chkManifest->isChecked();
    return options;
}

void TfrmOptions::WriteSettings() {
    WriteOptionsSettings(SettingsFromControls(), FContext, *this);
    // Comes after the writing, so an exception leaves btnApply enabled and the changes can be
    // applied again.
    SetChanged(false);
}

void TfrmOptions::ApplyLanguage(const std::string& name) {
    // A language without a file leaves the present texts in place.
    if (!LanguageFileExists(name)) return;
    ::ApplyLanguage(name, false);
    // LanguageTargets gives both add buttons the same text whatever their mode, so both lists must
    // return to adding to match it.
    FChangingDef = FChangingGame = -1;
}

void TfrmOptions::SetOpenFilter(const std::string& filter) {
    // The dialog can be created without a main window; the filter then has nowhere to go and is
    // dropped.
    if (FMainWindow) FMainWindow->SetOpenFilter(filter);
}

void TfrmOptions::SetDestinationFixed(bool fixed, const std::string& folder) {
    // When the folder is no longer fixed, the main window's own destination text is handed back to
    // it, so only the fixed state changes and the folder given is ignored.
    if (FMainWindow) FMainWindow->SetDestination(fixed ? folder : FMainWindow->DestinationText(), fixed);
}

// The leading :: is needed here: inside the class, the member's name hides the free function that
// takes the caption and the program path.
void TfrmOptions::RegisterShellEntry() {
    ::RegisterShellEntry(LanguageText(20), QCoreApplication::applicationFilePath().toStdString());
}

void TfrmOptions::RemoveShellEntry() {
    ::RemoveShellEntry(LanguageText(20));
}

// Must run before the rows are built, because ShowRow copies the icons into each item. Rows made
// earlier would stay without a picture until the next ShowDefs or ShowGames.
void TfrmOptions::TakePictures(const TResourceLibrary& library) {
    Image1->setPixmap(LimeTransparent(library.Bitmap("MNU_OPTIONS")));
    Image2->setPixmap(LimeTransparent(library.Bitmap("MNU_ADDITIONAL")));
    Image3->setPixmap(LimeTransparent(library.Bitmap("IMG_GAMEINSTALL")));
    const QIcon icon = BrowseIcon(library.Bitmap("BROWSEFOLDER"));
    SpeedButton1->setIcon(icon);
    btnAddGamePath->setIcon(icon);
    const QPixmap images = LimeTransparent(library.Bitmap("MENU"));
    // The pictures stand side by side in one strip, so number 10 is the 16 by 16 square starting
    // at x = 160, and number 11 starts at x = 176.
    FDefIcon = QIcon(images.copy(kDefImage * kImageSize, 0, kImageSize, kImageSize));
    FGameIcon = QIcon(images.copy(kGameImage * kImageSize, 0, kImageSize, kImageSize));
}

// Maps text keys to setters, which hold plain pointers to the controls or to the dialog. They must
// not be called once the dialog is gone. Some keys serve a control on each page, and there is no
// key 7.
TLanguageTargets TfrmOptions::LanguageTargets() {
    const auto text = [](auto* control) { return [control](const QString& t) { control->setText(t); }; };
    const auto both = [](QPushButton* a, QPushButton* b) {
        return [a, b](const QString& t) {
            a->setText(t);
            b->setText(t);
        };
    };
    const auto column = [](QTreeWidget* list, int index) {
        // The header item is looked up at each call, so the setter does not depend on the header
        // item that existed when the table was made.
        return [list, index](const QString& t) { list->headerItem()->setText(index, t); };
    };
    return {
        {"1", [this](const QString& t) { setWindowTitle(t); }},
        {"2", text(cxBvLabel1)},
        {"3", text(cxBvLabel2)},
        {"4", text(Label1)},
        {"5", text(Label2)},
        {"6", text(Label3)},
        {"8", text(CheckBox2)},
        {"9", text(Button1)},
        {"10", text(Button2)},
        {"11", both(Button3, btnAddGame)},
        {"12", both(Button4, btnDelGame)},
        {"13", both(Button5, btnGameDelAll)},
        {"14", text(btnApply)},
        {"15", column(ListView1, 0)},
        {"16", column(ListView1, 1)},
        {"17",
         [this](const QString& t) {
             SpeedButton1->setToolTip(t);
             btnAddGamePath->setToolTip(t);
         }},
        {"18", text(CheckBox3)},
        {"19", text(CheckBox4)},
        {"20", [this](const QString& t) { Pages->setTabText(0, t); }},
        {"21", [this](const QString& t) { Pages->setTabText(1, t); }},
        {"22", text(cxBvLabel3)},
        {"23", column(ListView2, 0)},
        {"24", column(ListView2, 1)},
        {"25", text(Button10)},
        {"26", text(chkManifest)},
        {"27", text(Label4)},
        {"28", text(Label5)},
        {"29", [this](const QString& t) { FFolderDialogTitle = t; }},
        {"30", [this](const QString& t) { FFolderDialogPrompt = t; }},
        {"31", text(chkLogFile)},
    };
}
