// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewers/fPreview.h"

#include "app/mDialogs.h"
#include "app/mErrors.h"
#include "app/mLanguage.h"
#include "controls/TextView.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Each turn of the event loop reads pieces of this size for at most this
// long, so that the window answers within a few of its frames even on a
// busy machine.
constexpr size_t kPieceBytes = 256 << 10;
constexpr qint64 kTurnMilliseconds = 15;
constexpr int kWrapNoteKey = 100;

QWidget* Bar(QWidget* parent, int height) {
    auto* bar = new QWidget(parent);
    bar->setFixedHeight(height);
    return bar;
}

}  // namespace

// The editor reads the lines from the text itself.
class TfrmPreview::TLines : public TTextLines {
public:
    // Holds a reference, so a new text assigned to FText is seen through the same object.
    explicit TLines(const TPreviewText& text) : FText(text) {}
    size_t LineCount() const override { return FText.LineCount(); }
    std::string Line(size_t line) const override { return FText.Line(line); }
    size_t LineBytes(size_t line) const override { return FText.LineBytes(line).size(); }
    std::string LinePart(size_t line, size_t from, size_t count) const override {
        return FText.LinePart(line, from, count);
    }
    size_t LongestLine() const override { return FText.LongestLine(); }

private:
    const TPreviewText& FText;
};

TfrmPreview::TfrmPreview(TPreviewSource source, QWidget* parent)
    : QDialog(parent), FSource(std::move(source)), FLines(std::make_unique<TLines>(FText)), FLoader(new QTimer(this)) {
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
    // Plain text, as a name containing something like "<b>" would otherwise be taken for rich
    // text.
    cxBvLabel1->setTextFormat(Qt::PlainText);
    top->addWidget(Image1);
    top->addWidget(cxBvLabel1, 1);
    layout->addWidget(Panel2);

    SynMemo1 = new TTextView(this);
    SynMemo1->setObjectName("SynMemo1");
    SynMemo1->setFont(CourierNewFont(10));
    SynMemo1->SetGutterFont(CourierNewFont(8));
    SynMemo1->SetLines(FLines.get());
    auto* memoFrame = new QVBoxLayout;
    memoFrame->setContentsMargins(4, 4, 4, 0);
    memoFrame->addWidget(SynMemo1);
    layout->addLayout(memoFrame, 1);

    QWidget* Panel3 = Bar(this, 37);
    auto* bottom = new QHBoxLayout(Panel3);
    bottom->setContentsMargins(8, 6, 8, 6);
    CheckBox1 = new QCheckBox(Panel3);
    lblWrapNote = new QLabel(Panel3);
    lblWrapNote->setTextFormat(Qt::PlainText);
    lblWrapNote->hide();
    Button1 = new QPushButton("Save", Panel3);
    Button2 = new QPushButton("Close", Panel3);
    for (QPushButton* button : {Button1, Button2}) button->setFixedSize(75, 25);
    bottom->addWidget(CheckBox1);
    bottom->addWidget(lblWrapNote, 1);
    bottom->addWidget(Button1);
    bottom->addWidget(Button2);
    layout->addWidget(Panel3);

    // The view may refuse to wrap, so the note is brought up to date after each toggle.
    connect(CheckBox1, &QCheckBox::toggled, this, [this](bool wrap) {
        SynMemo1->SetWordWrap(wrap);
        ShowWrapNote();
    });
    connect(Button1, &QPushButton::clicked, this, [this] { Guarded([this] { Button1Click(); }); });
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    connect(FLoader, &QTimer::timeout, this, &TfrmPreview::LoadPieces);
}

TfrmPreview::~TfrmPreview() = default;

void TfrmPreview::TakePictures(const TResourceLibrary& library) {
    Image1->setPixmap(LimeTransparent(library.Bitmap("IMG_PREVIEW")));
}

// The setters capture this dialog, so they must not be called after it is gone.
TLanguageTargets TfrmPreview::LanguageTargets() {
    return {
        {"1", [this](const QString& t) { setWindowTitle(t); }},
        {"2", [this](const QString& t) { Button1->setText(t); }},
        {"3", [this](const QString& t) { Button2->setText(t); }},
        {"4", [this](const QString& t) { CheckBox1->setText(t); }},
    };
}

// The timer runs only while text is left to read after the first turn, so it serves as the loading
// state.
bool TfrmPreview::Loading() const {
    return FLoader->isActive();
}

// Spontaneous events come from the window system, as when a minimised window is restored; they
// must not load the text again.
void TfrmPreview::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) FormShow();
}

// A closed preview lets its text go.
void TfrmPreview::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    if (!event->spontaneous()) Clear();
}

// The timer stops before the text is replaced, so that no further turn is due for it. The view
// gets the same FLines again because the text behind it has changed.
void TfrmPreview::Clear() {
    FLoader->stop();
    FText = TPreviewText();
    SynMemo1->SetLines(FLines.get());
    ShowWrapNote();
}

// An entry that cannot be read, or a row that names none, shows no text.
void TfrmPreview::FormShow() {
    // The old text goes first, so that it cannot stay under the new heading when no entry is
    // found.
    Clear();
    const TPreviewSubject subject = FSource();
    FHeading = subject.HasRow ? subject.Name : std::string();
    cxBvLabel1->setText(Shown(FHeading));
    if (subject.HasRow && subject.Archive && subject.EntryNames) {
        const int index = FindPreviewEntry(*subject.EntryNames, PreviewArchivePath(subject.Name, subject.Folder));
        if (index >= 0) FText = TPreviewText::Start(*subject.Archive, index);
    }
    SynMemo1->SetLines(FLines.get());
    // The first turn runs at once, so a short text is complete without the timer ever starting.
    // For a longer one the zero interval gives a turn each time the event loop has handled its
    // waiting events.
    LoadPieces();
    if (FText.Reading()) FLoader->start(0);
}

// A text found not to be UTF-8 after all is shown anew.
void TfrmPreview::LoadPieces() {
    QElapsedTimer turn;
    turn.start();
    const bool wasUtf8 = FText.IsUtf8();
    // The piece is read before the clock is looked at, so each turn makes some progress and can
    // overrun by one piece. With pieces of 4 ms the checks see 4, 8, 12 and 16, and the turn ends
    // after the fourth.
    while (FText.ReadMore(kPieceBytes) && turn.elapsed() < kTurnMilliseconds) {}
    // Lines already shown were decoded the old way, so the view is told of the change before it
    // hears of the added lines.
    if (FText.IsUtf8() != wasUtf8) SynMemo1->LinesChanged();
    SynMemo1->LinesAdded();
    ShowWrapNote();
    if (!FText.Reading()) FLoader->stop();
}

void TfrmPreview::ShowWrapNote() {
    const bool refused = SynMemo1->WrapRefused();
    // This runs on every loading turn, so the text is fetched only when the note is about to
    // appear. isHidden asks for the label's own state, whereas isVisible would also be false while
    // the dialog itself is not shown.
    if (refused && lblWrapNote->isHidden()) lblWrapNote->setText(Shown(LanguageText(kWrapNoteKey)));
    lblWrapNote->setVisible(refused);
}

// The picker opens where the last save went.
void TfrmPreview::Button1Click() {
    const QString folder = ChooseFolder(this, Shown(LanguageText(90)), Shown(LanguageText(91)), FSaveFolder);
    // An empty answer means that no folder was chosen; the remembered one is kept for the next
    // time.
    if (folder.isEmpty()) return;
    FSaveFolder = folder;
    SaveTo(FSaveFolder.toStdString());
}

// Saves under the name FormShow took when the dialog opened, so a selection changed since then
// does not affect it.
void TfrmPreview::SaveTo(const std::string& folder) {
    FText.Save(folder, FHeading);
}
