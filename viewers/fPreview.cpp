#include "viewers/fPreview.h"

#include "app/mDialogs.h"
#include "app/mErrors.h"
#include "app/mLanguage.h"
#include "controls/IniHighlighter.h"
#include "controls/LineNumberEdit.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>

namespace {

// Each turn of the event loop adds pieces of this size for at most this long.
constexpr size_t kPieceBytes = 0x10000;
constexpr qint64 kTurnMilliseconds = 40;

QWidget* Bar(QWidget* parent, int height) {
    auto* bar = new QWidget(parent);
    bar->setFixedHeight(height);
    return bar;
}

}  // namespace

TfrmPreview::TfrmPreview(TPreviewSource source, QWidget* parent)
    : QDialog(parent), FSource(std::move(source)), FLoader(new QTimer(this)) {
    setObjectName("frmPreview");
    setFont(TahomaFont(11));
    resize(692, 528);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    QWidget* Panel2 = Bar(this, 24);
    auto* top = new QHBoxLayout(Panel2);
    top->setContentsMargins(4, 4, 4, 0);
    top->setSpacing(4);
    Image1 = new QLabel(Panel2);
    Image1->setFixedSize(16, 16);
    cxBvLabel1 = new QLabel(Panel2);
    cxBvLabel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    cxBvLabel1->setFont(TahomaFont(11, true));
    cxBvLabel1->setTextFormat(Qt::PlainText);
    top->addWidget(Image1);
    top->addWidget(cxBvLabel1, 1);
    layout->addWidget(Panel2);

    SynMemo1 = new TLineNumberEdit(this);
    SynMemo1->setObjectName("SynMemo1");
    SynMemo1->setReadOnly(true);
    SynMemo1->setFont(CourierNewFont(10));
    SynMemo1->SetGutterFont(CourierNewFont(8));
    SynMemo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    SynMemo1->document()->setUndoRedoEnabled(false);
    SynMemo1->SetHighlighter(new TIniHighlighter);
    auto* memoFrame = new QVBoxLayout;
    memoFrame->setContentsMargins(4, 4, 4, 0);
    memoFrame->addWidget(SynMemo1);
    layout->addLayout(memoFrame, 1);

    QWidget* Panel3 = Bar(this, 37);
    auto* bottom = new QHBoxLayout(Panel3);
    bottom->setContentsMargins(8, 6, 8, 6);
    CheckBox1 = new QCheckBox(Panel3);
    Button1 = new QPushButton("Save", Panel3);
    Button2 = new QPushButton("Close", Panel3);
    for (QPushButton* button : {Button1, Button2}) button->setFixedSize(75, 25);
    bottom->addWidget(CheckBox1);
    bottom->addStretch(1);
    bottom->addWidget(Button1);
    bottom->addWidget(Button2);
    layout->addWidget(Panel3);

    connect(CheckBox1, &QCheckBox::toggled, this, [this](bool wrap) {
        SynMemo1->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    });
    connect(Button1, &QPushButton::clicked, this, [this] { Guarded([this] { Button1Click(); }); });
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    connect(FLoader, &QTimer::timeout, this, &TfrmPreview::LoadPieces);
}

void TfrmPreview::TakePictures(const TResourceLibrary& library) {
    Image1->setPixmap(LimeTransparent(library.Bitmap("IMG_PREVIEW")));
}

TLanguageTargets TfrmPreview::LanguageTargets() {
    return {
        {"1", [this](const QString& t) { setWindowTitle(t); }},
        {"2", [this](const QString& t) { Button1->setText(t); }},
        {"3", [this](const QString& t) { Button2->setText(t); }},
        {"4", [this](const QString& t) { CheckBox1->setText(t); }},
    };
}

bool TfrmPreview::Loading() const {
    return FLoader->isActive();
}

void TfrmPreview::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) FormShow();
}

// A closed preview lets its text go.
void TfrmPreview::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    if (event->spontaneous()) return;
    FLoader->stop();
    SynMemo1->clear();
    FText = TPreviewText();
}

// An entry that cannot be read, or a row that names none, shows no text.
void TfrmPreview::FormShow() {
    FLoader->stop();
    SynMemo1->clear();
    FText = TPreviewText();
    FLoaded = 0;
    const TPreviewSubject subject = FSource();
    FHeading = subject.HasRow ? subject.Name : std::string();
    cxBvLabel1->setText(Shown(FHeading));
    if (subject.HasRow && subject.Archive && subject.EntryNames) {
        const int index = FindPreviewEntry(*subject.EntryNames, PreviewArchivePath(subject.Name, subject.Folder));
        if (index >= 0) FText = TPreviewText::Read(*subject.Archive, index);
    }
    SynMemo1->ReserveLines(static_cast<int>(std::min<size_t>(FText.LineCount(), INT_MAX)));
    LoadPieces();
    if (FLoaded < FText.ShownLength()) FLoader->start(0);
}

void TfrmPreview::LoadPieces() {
    QElapsedTimer turn;
    turn.start();
    QTextCursor cursor(SynMemo1->document());
    cursor.movePosition(QTextCursor::End);
    cursor.beginEditBlock();
    while (FLoaded < FText.ShownLength() && turn.elapsed() < kTurnMilliseconds) {
        const size_t end = FText.PieceEnd(FLoaded, kPieceBytes);
        cursor.insertText(QString::fromStdString(FText.Utf8Piece(FLoaded, end)));
        FLoaded = end;
    }
    cursor.endEditBlock();
    if (FLoaded >= FText.ShownLength()) FLoader->stop();
}

// The picker opens where the last save went.
void TfrmPreview::Button1Click() {
    const QString folder = ChooseFolder(this, Shown(LanguageText(90)), Shown(LanguageText(91)), FSaveFolder);
    if (folder.isEmpty()) return;
    FSaveFolder = folder;
    SaveTo(FSaveFolder.toStdString());
}

void TfrmPreview::SaveTo(const std::string& folder) {
    FText.Save(folder, FHeading);
}
