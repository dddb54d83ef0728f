// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "browser/BrowserPanes.h"

#include "app/mDialogs.h"
#include "app/mGraphics.h"
#include "app/mLanguage.h"
#include "app/mLanguageApply.h"
#include "browser/mTree.h"
#include "controls/ElidedLabel.h"
#include "controls/FXLine.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QVBoxLayout>

namespace {

// Gives the main window's panes their gradient headers and blue borders, and implements its two
// special panels. PaneHeader hands the caption label back through a reference so that the owner
// can change its text later. The information panel builds five caption and value rows once, after
// which ShowManifestInfo replaces just the values. The progress panel is driven by an extraction
// run in the order Begin, SetMaximum, Step for the entries, End. Begin reads the status word and
// starts the clock that Step depends on, and End undoes the cursor and visibility changes Begin
// made.
const QColor kHeaderTop(165, 190, 230);
const QColor kHeaderBottom(117, 151, 206);
const QColor kBorder(89, 135, 214);

void UseHeaderGradient(TGPanel* panel) {
    panel->SetColor_1(kHeaderTop);
    panel->SetColor_2(kHeaderBottom);
    panel->SetHorizontal(false);
    panel->SetBevels(TBevelCut::None, TBevelCut::None);
}

void SetWhiteText(QWidget* widget) {
    QPalette white = widget->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    widget->setPalette(white);
}

}  // namespace

// A Plain frame is drawn in the palette's WindowText colour, so that is the role which carries the
// border colour. Child labels inherit it unless they set their own, as the header captions do.
QFrame* BorderedPane(QWidget* parent, const char* name) {
    auto* pane = new QFrame(parent);
    pane->setObjectName(name);
    pane->setFrameStyle(QFrame::Box | QFrame::Plain);
    QPalette border = pane->palette();
    border.setColor(QPalette::WindowText, kBorder);
    pane->setPalette(border);
    return pane;
}

TGPanel* PaneHeader(QWidget* parent, QLabel*& caption, const QString& text) {
    auto* header = new TGPanel(parent);
    UseHeaderGradient(header);
    header->setFixedHeight(21);
    auto* layout = new QHBoxLayout(header);
    layout->setContentsMargins(6, 0, 6, 0);
    caption = new QLabel(text, header);
    caption->setFont(TahomaFont(15, true));
    SetWhiteText(caption);
    layout->addWidget(caption);
    return header;
}

TInformationPanel::TInformationPanel(QWidget* parent) : TGPanel(parent) {
    setObjectName("GPanel3");
    UseHeaderGradient(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 6);
    layout->setSpacing(0);
    TGPanel* header = PaneHeader(this, lblInfo, "Information");
    imgInfo = new QLabel(header);
    imgInfo->setObjectName("imgInfo");
    imgInfo->setFixedSize(16, 16);
    // The cast relies on PaneHeader giving its header a QHBoxLayout. Index 0 puts the picture to
    // the left of the caption already there.
    static_cast<QHBoxLayout*>(header->layout())->insertWidget(0, imgInfo);
    layout->addWidget(header);
    FXLine1 = new TFXLine(this);
    FXLine1->SetHorizontal(true);
    FXLine1->SetLineColor(kBorder);
    FXLine1->setFixedHeight(9);
    layout->addWidget(FXLine1);
    auto* grid = new QGridLayout;
    grid->setContentsMargins(6, 0, 6, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(3);
    grid->setColumnStretch(1, 1);
    // Adds one caption and value pair and stores both labels in the members passed by reference.
    // The value's object name is the caption's plus "2", as in lblDev and lblDev2. An empty
    // QGridLayout already reports one row, so the five pairs land in rows 1 to 5.
    const auto row = [&](QLabel*& caption, TElidedLabel*& value, const QString& text, const char* name) {
        caption = new QLabel(text, this);
        caption->setObjectName(name);
        caption->setFont(TahomaFont(11, true));
        SetWhiteText(caption);
        value = new TElidedLabel(this);
        value->setObjectName(QString(name) + "2");
        SetWhiteText(value);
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
}

void TInformationPanel::ShowManifestInfo(const std::vector<std::string>& values) {
    // The leading :: picks the free function. Without it the name would resolve to this member,
    // which has the same name.
    const TManifestPanel panel = ::ShowManifestInfo(values);
    lblProduct2->SetFullText(Shown(panel.Product));
    lblProUrl2->SetFullText(Shown(panel.ProductURL));
    lblDev2->SetFullText(Shown(panel.Developer));
    lblDevUrl2->SetFullText(Shown(panel.DeveloperURL));
    lblVersion2->SetFullText(Shown(panel.Version));
}

void TInformationPanel::FitLine() {
    FXLine1->setFixedWidth(width());
}

bool TInformationPanel::eventFilter(QObject* watched, QEvent* event) {
    // The event type is tested first, since the cast to QMouseEvent holds for mouse events alone.
    // The event is not consumed: it goes on to the base class whether or not an address was
    // opened.
    if (event->type() == QEvent::MouseButtonRelease && (watched == lblProUrl2 || watched == lblDevUrl2) &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        ShellOpen(static_cast<TElidedLabel*>(watched)->FullText().toStdString());
    return TGPanel::eventFilter(watched, event);
}

TProgressPanel::TProgressPanel(QWidget* parent) : QWidget(parent) {
    setObjectName("Panel3");
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    lblStatus = new QLabel(this);
    FlatProgressBar1 = new QProgressBar(this);
    FlatProgressBar1->setRange(0, 100);
    FlatProgressBar1->setTextVisible(false);
    FlatProgressBar1->setFixedHeight(12);
    layout->addWidget(lblStatus, 1);
    layout->addWidget(FlatProgressBar1);
    // Hidden explicitly, so showing the main window does not bring the panel up with it; Begin
    // does that.
    hide();
}

void TProgressPanel::SetBarWidth(int width) {
    // The caller passes a difference of widths, and Qt rejects negative sizes, so anything below 0
    // becomes 0.
    FlatProgressBar1->setFixedWidth(std::max(0, width));
}

// The run holds the event loop: what the question uncovered is taken from
// the window system and drawn before it goes on.
bool TProgressPanel::ExtractOverlapping(const std::string&) {
    // Any answer other than Yes counts as a refusal.
    const bool yes = LangMessageDlg(Shown(LanguageText(45)), mtConfirmation, QMessageBox::Yes | QMessageBox::No,
                                    {Shown(LanguageText(14)), Shown(LanguageText(15))}) == QMessageBox::Yes;
    QGuiApplication::sync();
    return yes;
}

// The status word is read from the language file once a run.
void TProgressPanel::Begin() {
    FStatusWord = LanguageText(16);
    // Override cursors form a stack, so each Begin needs its End, or the wait cursor stays after
    // the run.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    show();
    // The run does not return to the event loop, so the window is painted at once to show the
    // panel's appearance and the changed layout.
    window()->repaint();
    FlatProgressBar1->setValue(0);
    FClock.start();
}

void TProgressPanel::SetMaximum(int maximum) {
    FlatProgressBar1->setMaximum(maximum);
}

void TProgressPanel::Step(int position, std::string_view fileName) {
    FlatProgressBar1->setValue(position);
    // The bar's value is set on each call, but the text and the explicit repaints wait for the
    // clock. With steps at 10, 20 and 35 ms after Begin, the third is the first to show a file
    // name, and the next name appears 30 ms or more after that.
    if (FClock.elapsed() < 30) return;
    lblStatus->setText(Shown(FStatusWord + " " + std::string(fileName)));
    lblStatus->repaint();
    FlatProgressBar1->repaint();
    FClock.restart();
}

void TProgressPanel::End() {
    hide();
    QApplication::restoreOverrideCursor();
}
