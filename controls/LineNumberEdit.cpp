/*
 * Shows editable plain text beside a gutter of line numbers and colours lines lazily. Qt's signals
 * for scrolling and edits end in ScheduleColouring, which queues one pass of ColourVisibleBlocks
 * for the next turn of the event loop. The user state of each text block records whether it is
 * coloured: ContentsChange clears the mark and the pass sets it. The gutter is a child widget that
 * hands its painting back to the edit, in a left viewport margin as wide as GutterWidth asks for.
 */
#include "controls/LineNumberEdit.h"

#include <QCursor>
#include <QPainter>
#include <QScrollBar>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTimer>
#include <QToolTip>
#include <algorithm>

namespace {

// Block states: a line the highlighter has coloured since its text last
// changed, and one it has not.
constexpr int kColoured = 1;
// This is also the state Qt gives a new block, so inserted lines count as uncoloured without being
// marked.
constexpr int kUncoloured = -1;
constexpr int kMinimumDigits = 3;
constexpr int kGutterPadding = 4;

}  // namespace

class TLineNumberEdit::TGutter : public QWidget {
public:
    explicit TGutter(TLineNumberEdit* edit) : QWidget(edit), FEdit(edit) {}
    QSize sizeHint() const override { return {FEdit->GutterWidth(), 0}; }

protected:
    void paintEvent(QPaintEvent* event) override { FEdit->PaintGutter(event); }

private:
    TLineNumberEdit* FEdit;
};

TLineNumberEdit::TLineNumberEdit(QWidget* parent) : QPlainTextEdit(parent), FGutter(new TGutter(this)) {
    FGutterFont = font();
    connect(this, &QPlainTextEdit::blockCountChanged, this, &TLineNumberEdit::UpdateGutterWidth);
    connect(this, &QPlainTextEdit::updateRequest, this, &TLineNumberEdit::UpdateGutter);
    connect(document(), &QTextDocument::contentsChange, this, &TLineNumberEdit::ContentsChange);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &TLineNumberEdit::ShowScrollHint);
    UpdateGutterWidth();
}

void TLineNumberEdit::SetGutterFont(const QFont& font) {
    FGutterFont = font;
    UpdateGutterWidth();
}

// QSyntaxHighlighter on its own colours every line that the document
// changes, which for a large text means a layout for each of its lines.
// Unhooked from the document's changes, it colours only on request.
void TLineNumberEdit::SetHighlighter(QSyntaxHighlighter* highlighter) {
    FHighlighter = highlighter;
    highlighter->setParent(this);
    highlighter->setDocument(document());
    // The connection to remove is made by setDocument, so this has to come after it.
    disconnect(document(), &QTextDocument::contentsChange, highlighter, nullptr);
    // Marks left by an earlier highlighter would make ColourVisibleBlocks skip those lines.
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        block.setUserState(kUncoloured);
    ScheduleColouring();
}

void TLineNumberEdit::ReserveLines(int lines) {
    FReservedLines = lines;
    UpdateGutterWidth();
}

// Counts digits by dividing by ten: 1000 lines take three divisions and give 4 digits, while 7
// lines give 1, raised to 3.
int TLineNumberEdit::GutterWidth() const {
    int digits = 1;
    for (int lines = std::max({1, blockCount(), FReservedLines}); lines >= 10; lines /= 10) ++digits;
    digits = std::max(kMinimumDigits, digits);
    return 2 * kGutterPadding + QFontMetrics(FGutterFont).horizontalAdvance(QLatin1Char('9')) * digits;
}

void TLineNumberEdit::UpdateGutterWidth() {
    // Compared first, so a new line count with as many digits leaves the layout alone.
    if (viewportMargins().left() != GutterWidth()) setViewportMargins(GutterWidth(), 0, 0, 0);
}

// Follows the text: a scroll by dy moves the painted numbers along, and any other update repaints
// the strip at the same height. Both can bring uncoloured lines into view.
void TLineNumberEdit::UpdateGutter(const QRect& rect, int dy) {
    if (dy != 0)
        FGutter->scroll(0, dy);
    else
        FGutter->update(0, rect.y(), FGutter->width(), rect.height());
    ScheduleColouring();
}

void TLineNumberEdit::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    const QRect area = contentsRect();
    FGutter->setGeometry(area.left(), area.top(), GutterWidth(), area.height());
}

// Walks the blocks as the text is laid out, so that a wrapped line moves the next number down by
// all its rows and carries its own on the first one.
void TLineNumberEdit::PaintGutter(QPaintEvent* event) {
    QPainter painter(FGutter);
    painter.fillRect(event->rect(), palette().color(QPalette::Button));
    painter.setFont(FGutterFont);
    painter.setPen(palette().color(QPalette::ButtonText));
    const int lineHeight = fontMetrics().height();
    QTextBlock block = firstVisibleBlock();
    int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
    while (block.isValid() && top <= event->rect().bottom()) {
        const int bottom = top + qRound(blockBoundingRect(block).height());
        if (block.isVisible() && bottom >= event->rect().top())
            painter.drawText(0, top, FGutter->width() - kGutterPadding, lineHeight, Qt::AlignRight | Qt::AlignVCenter,
                             QString::number(block.blockNumber() + 1));
        block = block.next();
        top = bottom;
    }
}

// A line whose text changed must be coloured again. The highlighter's own
// format changes come through here too and are no text change.
void TLineNumberEdit::ContentsChange(int position, int charsRemoved, int charsAdded) {
    if (FColouring || (charsRemoved == 0 && charsAdded == 0)) return;
    QTextBlock block = document()->findBlock(position);
    if (block.isValid()) block.setUserState(kUncoloured);
    ScheduleColouring();
}

void TLineNumberEdit::ScheduleColouring() {
    if (!FHighlighter || FColouringScheduled) return;
    FColouringScheduled = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the pass, so that a request made during it can queue another.
        FColouringScheduled = false;
        ColourVisibleBlocks();
    });
}

void TLineNumberEdit::ColourVisibleBlocks() {
    if (!FHighlighter) return;
    FColouring = true;
    const int bottom = viewport()->height();
    for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
        if (blockBoundingGeometry(block).translated(contentOffset()).top() > bottom) break;
        if (block.userState() == kColoured) continue;
        FHighlighter->rehighlightBlock(block);
        // Set after the call, so the mark replaces any state the highlighter itself gave the
        // block.
        block.setUserState(kColoured);
    }
    FColouring = false;
}

// While the scroll bar is dragged, a hint tells the first line in view.
void TLineNumberEdit::ShowScrollHint() {
    if (!verticalScrollBar()->isSliderDown()) return;
    QToolTip::showText(QCursor::pos(), QString("Line %1").arg(firstVisibleBlock().blockNumber() + 1), this);
}
