#include "options/fOptions.h"

#include "app/mGraphics.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QLabel* Heading(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(TahomaFont(11, true));
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    return label;
}

QTreeWidget* ListOf(const QString& first, const QString& second, QWidget* parent) {
    auto* list = new QTreeWidget(parent);
    list->setColumnCount(2);
    list->setHeaderLabels({first, second});
    list->setRootIsDecorated(false);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setColumnWidth(0, 170);
    return list;
}

QHBoxLayout* HeadingRow(QLabel*& picture, QLabel* heading) {
    auto* row = new QHBoxLayout;
    picture = new QLabel(heading->parentWidget());
    picture->setFixedSize(16, 16);
    row->addWidget(picture);
    row->addWidget(heading, 1);
    return row;
}

}  // namespace

TfrmOptions::TfrmOptions(QWidget* parent) : QDialog(parent) {
    setObjectName("frmOptions");
    setWindowTitle("Options...");
    setFont(TahomaFont(11));
    resize(440, 470);
    auto* layout = new QVBoxLayout(this);
    Pages = new QTabWidget(this);
    ElTabSheet1 = CreateGeneralPage();
    ElTabSheet2 = CreateGamesPage();
    Pages->addTab(ElTabSheet1, "General");
    Pages->addTab(ElTabSheet2, "Games Settings");
    layout->addWidget(Pages, 1);
    auto* buttons = new QHBoxLayout;
    Button1 = new QPushButton("OK", this);
    Button2 = new QPushButton("Cancel", this);
    btnApply = new QPushButton("Apply", this);
    btnApply->setEnabled(false);
    buttons->addStretch(1);
    for (QPushButton* button : {Button1, Button2, btnApply}) buttons->addWidget(button);
    layout->addLayout(buttons);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}


QWidget* TfrmOptions::CreateGeneralPage() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    cxBvLabel1 = Heading("Unreal Module Files", page);
    layout->addLayout(HeadingRow(Image1, cxBvLabel1));
    ListView1 = ListOf("Description", "Extension", page);
    layout->addWidget(ListView1, 1);
    auto* fields = new QGridLayout;
    Label1 = new QLabel("Description:", page);
    Label2 = new QLabel("File Extension:", page);
    Edit1 = new QLineEdit(page);
    Edit2 = new QLineEdit(page);
    fields->addWidget(Label1, 0, 0);
    fields->addWidget(Edit1, 0, 1);
    fields->addWidget(Label2, 1, 0);
    fields->addWidget(Edit2, 1, 1);
    layout->addLayout(fields);
    auto* edit = new QHBoxLayout;
    Button3 = new QPushButton("Add", page);
    Button4 = new QPushButton("Delete", page);
    Button5 = new QPushButton("Delete All", page);
    Button4->setEnabled(false);
    Button5->setEnabled(false);
    edit->addStretch(1);
    for (QPushButton* button : {Button3, Button4, Button5}) edit->addWidget(button);
    layout->addLayout(edit);

    cxBvLabel2 = Heading("Additional", page);
    layout->addLayout(HeadingRow(Image2, cxBvLabel2));
    CheckBox3 = new QCheckBox("Show splash screen", page);
    chkLogFile = new QCheckBox("Create Log file for Deinstallation", page);
    chkManifest = new QCheckBox("Do not extract Manifest.*", page);
    CheckBox4 = new QCheckBox("Enable Windows Explorer extension", page);
    for (QCheckBox* box : {CheckBox3, chkLogFile, chkManifest}) layout->addWidget(box);
    auto* fixed = new QHBoxLayout;
    CheckBox2 = new QCheckBox("Always extract to folder:", page);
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
    Label3 = new QLabel("Language:", page);
    ComboBox1 = new QComboBox(page);
    language->addWidget(Label3);
    language->addWidget(ComboBox1, 1);
    layout->addLayout(language);
    return page;
}

QWidget* TfrmOptions::CreateGamesPage() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    cxBvLabel3 = Heading("Games", page);
    layout->addLayout(HeadingRow(Image3, cxBvLabel3));
    ListView2 = ListOf("Game", "Folder", page);
    layout->addWidget(ListView2, 1);
    auto* fields = new QGridLayout;
    Label4 = new QLabel("Name:", page);
    Label5 = new QLabel("Path:", page);
    txtGameName = new QLineEdit(page);
    txtGamePath = new QLineEdit(page);
    btnAddGamePath = new QToolButton(page);
    btnAddGamePath->setAutoRaise(true);
    fields->addWidget(Label4, 0, 0);
    fields->addWidget(txtGameName, 0, 1, 1, 2);
    fields->addWidget(Label5, 1, 0);
    fields->addWidget(txtGamePath, 1, 1);
    fields->addWidget(btnAddGamePath, 1, 2);
    layout->addLayout(fields);
    auto* edit = new QHBoxLayout;
    Button10 = new QPushButton("Find Games", page);
    btnAddGame = new QPushButton("Add", page);
    btnDelGame = new QPushButton("Delete", page);
    btnGameDelAll = new QPushButton("Delete All", page);
    btnDelGame->setEnabled(false);
    btnGameDelAll->setEnabled(false);
    edit->addWidget(Button10);
    edit->addStretch(1);
    for (QPushButton* button : {btnAddGame, btnDelGame, btnGameDelAll}) edit->addWidget(button);
    layout->addLayout(edit);
    return page;
}

void TfrmOptions::TakePictures(const TResourceLibrary& library) {
    Image1->setPixmap(LimeTransparent(library.Bitmap("MNU_OPTIONS")));
    Image2->setPixmap(LimeTransparent(library.Bitmap("MNU_ADDITIONAL")));
    Image3->setPixmap(LimeTransparent(library.Bitmap("IMG_GAMEINSTALL")));
    const QIcon icon = BrowseIcon(library.Bitmap("BROWSEFOLDER"));
    SpeedButton1->setIcon(icon);
    btnAddGamePath->setIcon(icon);
}

TLanguageTargets TfrmOptions::LanguageTargets() {
    const auto text = [](auto* control) { return [control](const QString& t) { control->setText(t); }; };
    const auto both = [](QPushButton* a, QPushButton* b) {
        return [a, b](const QString& t) {
            a->setText(t);
            b->setText(t);
        };
    };
    const auto column = [](QTreeWidget* list, int index) {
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
