// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "controls/TextView.h"

#include "controls/IniTokens.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <algorithm>
#include <climits>

namespace {

constexpr int kMinimumDigits = 3;
constexpr int kGutterPadding = 4;
constexpr int kTextMargin = 2;
constexpr int kTabColumns = 8;
// An unwrapped line is laid out as one row, whatever its width.
constexpr qreal kUnwrappedWidth = 1 << 23;

QTextCharFormat Coloured(const QColor& colour, bool bold = false, bool italic = false) {
    QTextCharFormat format;
    format.setForeground(colour);
    if (bold) format.setFontWeight(QFont::Bold);
    format.setFontItalic(italic);
    return format;
}

// Section headers black and bold, comments green and italic, symbols black,
// values (numbers, strings, blanks and other text) blue, keys in the view's
// own colour. Neighbouring tokens of one colour make one range.
QList<QTextLayout::FormatRange> IniFormats(const QString& text) {
    static const QTextCharFormat section = Coloured(Qt::black, true), comment = Coloured(QColor(0, 128, 0), false, true),
                                 symbol = Coloured(Qt::black), value = Coloured(Qt::blue);
    // Looks into the QString's own UTF-16 buffer without a copy, so token offsets are also the
    // offsets a FormatRange needs.
    const std::u16string_view line(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size()));
    QList<QTextLayout::FormatRange> ranges;
    for (const TIniToken& token : IniTokens(line)) {
        const QTextCharFormat* format = nullptr;
        switch (token.Kind) {
            case itKey: break;
            case itSection: format = &section; break;
            case itComment: format = &comment; break;
            case itSymbol: format = &symbol; break;
            case itNumber: case itString: case itSpace: case itText: format = &value; break;
        }
        if (!format) continue;
        const int start = static_cast<int>(token.Start), length = static_cast<int>(token.Length);
        // Value tokens at 2, 3 and 4, each one character long, become a single range from 2 of
        // length 3.
        if (!ranges.isEmpty() && ranges.back().format == *format && ranges.back().start + ranges.back().length == start)
            ranges.back().length += length;
        else
            ranges.append({start, length, *format});
    }
    return ranges;
}

}  // namespace

// Hands its size and painting back to the view, since both depend on the view's top line, rows and
// line count. The view is its parent and so deletes it.
class TTextView::TGutter : public QWidget {
public:
    explicit TGutter(TTextView* view) : QWidget(view), FView(view) {}
    QSize sizeHint() const override { return {FView->GutterWidth(), 0}; }

protected:
    void paintEvent(QPaintEvent* event) override { FView->PaintGutter(event); }

private:
    TTextView* FView;
};

TTextView::TTextView(QWidget* parent) : QAbstractScrollArea(parent), FGutter(new TGutter(this)) {
    FGutterFont = font();
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &TTextView::ShowScrollHint);
    UpdateGutterWidth();
}

void TTextView::SetGutterFont(const QFont& font) {
    FGutterFont = font;
    UpdateGutterWidth();
}

// The view keeps the bare pointer and does not delete it. The gutter width comes before the scroll
// bars, because its margin narrows the viewport that the horizontal range is computed from.
void TTextView::SetLines(const TTextLines* lines) {
    FLines = lines;
    FKnownLines = LineCount();
    FTopLine = FTopRow = 0;
    FAnchor = FCursor = {};
    ForgetLayouts();
    UpdateGutterWidth();
    UpdateScrollBars();
    // A shorter range may have cut the old scroll value and moved FTopLine with it; setting 0
    // brings it back to the start.
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
    FGutter->update();
}

// The last line shown so far may have grown.
void TTextView::LinesAdded() {
    FLayouts.erase(FLayouts.lower_bound(FKnownLines - 1), FLayouts.end());
    FKnownLines = LineCount();
    UpdateGutterWidth();
    UpdateScrollBars();
    viewport()->update();
    FGutter->update();
}

void TTextView::LinesChanged() {
    ForgetLayouts();
    viewport()->update();
}

void TTextView::SetWordWrap(bool wrap) {
    if (wrap == FWrap) return;
    FWrap = wrap;
    // FTopRow counts rows of a wrapped layout that is about to go; the top line itself stays.
    FTopRow = 0;
    ForgetLayouts();
    UpdateScrollBars();
    viewport()->update();
    FGutter->update();
}

// Layout, scrolling and painting ask this rather than FWrap. The answer can change without
// SetWordWrap, when an added line passes the limit; LayoutOf then sees another width and drops the
// wrapped layouts.
bool TTextView::Wraps() const {
    return FWrap && !WrapRefused();
}

bool TTextView::WrapRefused() const {
    return FWrap && FLines && FLines->LongestLine() > kLongestWrappedLine;
}

int TTextView::LineCount() const {
    return FLines ? static_cast<int>(std::min<size_t>(FLines->LineCount(), INT_MAX)) : 0;
}

int TTextView::RowHeight() const {
    return QFontMetrics(font()).lineSpacing();
}

int TTextView::RowsInView() const {
    return std::max(1, viewport()->height() / RowHeight());
}

QString TTextView::LineText(int line) const {
    return QString::fromStdString(FLines->Line(static_cast<size_t>(line)));
}

void TTextView::ForgetLayouts() {
    FLayouts.clear();
}

// Only the lines around the view keep their layout.
void TTextView::KeepLayoutsNearView() {
    const int margin = 2 * RowsInView();
    FLayouts.erase(FLayouts.begin(), FLayouts.lower_bound(FTopLine - margin));
    FLayouts.erase(FLayouts.upper_bound(FTopLine + 2 * margin), FLayouts.end());
}

// One width for converting between columns and pixels: slices, scroll range, painting and hit
// testing must all use it to agree on where a slice lies.
qreal TTextView::ColumnWidth() const {
    return QFontMetricsF(font()).horizontalAdvance('W');
}

// The first column of the slice of a line laid out, -1 for a line laid out
// whole. The slice moves by half its width, and always holds the columns in
// view.
int TTextView::SliceStart(int line) const {
    if (Wraps() || FLines->LineBytes(static_cast<size_t>(line)) <= static_cast<size_t>(kSliceColumns)) return -1;
    const int column = static_cast<int>(horizontalScrollBar()->value() / ColumnWidth());
    // Integer division rounds down to a multiple of 1024: column 2500 gives 2048, and that slice
    // serves up to column 3071. LayoutOf reads a view's width more than 2048 columns, so even a
    // very wide view is filled.
    return column / (kSliceColumns / 2) * (kSliceColumns / 2);
}

// Returns the stored layout when its width and slice still fit, and builds it otherwise. The
// reference points into FLayouts, so it must not be kept across ForgetLayouts or
// KeepLayoutsNearView.
TTextView::TLaidOut& TTextView::LayoutOf(int line) {
    const int width = Wraps() ? std::max(1, viewport()->width() - 2 * kTextMargin) : -1;
    // A viewport resized while wrapping, or a switch between wrapped and unwrapped, makes the
    // stored layouts useless. They go before a reference to an entry is taken below.
    if (width != FLayoutWidth) {
        ForgetLayouts();
        FLayoutWidth = width;
    }
    const int slice = SliceStart(line);
    TLaidOut& laidOut = FLayouts[line];
    if (laidOut.Layout && laidOut.Start == std::max(slice, 0)) return laidOut;
    const int columnsInView = static_cast<int>(viewport()->width() / ColumnWidth()) + 1;
    const QString text = slice < 0 ? LineText(line)
                                   : QString::fromStdString(FLines->LinePart(static_cast<size_t>(line),
                                                                             static_cast<size_t>(slice),
                                                                             kSliceColumns + columnsInView));
    laidOut.Start = std::max(slice, 0);
    laidOut.Layout = std::make_unique<QTextLayout>(text, font());
    QTextLayout& layout = *laidOut.Layout;
    QTextOption option;
    option.setWrapMode(width > 0 ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    option.setTabStopDistance(kTabColumns * QFontMetricsF(font()).horizontalAdvance(' '));
    layout.setTextOption(option);
    // How a piece of text is coloured depends on the start of its line, so a slice, which may
    // begin anywhere, gets no colours.
    if (slice < 0) layout.setFormats(IniFormats(text));
    layout.beginLayout();
    for (int row = 0;; ++row) {
        QTextLine textLine = layout.createLine();
        if (!textLine.isValid()) break;
        textLine.setLineWidth(width > 0 ? width : kUnwrappedWidth);
        // Rows sit at multiples of RowHeight rather than at the heights the fonts ask for, because
        // painting, gutter and PlaceAt all find rows by that product.
        textLine.setPosition(QPointF(0, row * RowHeight()));
    }
    layout.endLayout();
    // A line of tabs can be wider than its bytes make it; the scroll bar
    // takes it in once the painting is done.
    if (width < 0 && layout.maximumWidth() + 2 * kTextMargin > viewport()->width() + horizontalScrollBar()->maximum())
        QMetaObject::invokeMethod(this, &TTextView::UpdateScrollBars, Qt::QueuedConnection);
    return laidOut;
}

int TTextView::RowsOf(int line) {
    // Counts at least 1, so that adding up rows moves down the screen with each line.
    return std::max(1, LayoutOf(line).Layout->lineCount());
}

void TTextView::UpdateScrollBars() {
    const int lines = LineCount();
    QScrollBar* vertical = verticalScrollBar();
    // Wrapped, any line may be at the top, since the rows of unseen lines are unknown. Unwrapped,
    // the last page fills the view: 100 lines and 30 rows give a range up to 70.
    vertical->setRange(0, Wraps() ? std::max(0, lines - 1) : std::max(0, lines - RowsInView()));
    vertical->setPageStep(RowsInView());
    QScrollBar* horizontal = horizontalScrollBar();
    // Estimated from bytes, which are at least as many as characters; lines already laid out can
    // raise it, as one with tabs does.
    qreal longest = FLines ? static_cast<qreal>(FLines->LongestLine()) * ColumnWidth() : 0;
    for (const auto& [line, laidOut] : FLayouts)
        longest = std::max(longest, laidOut.Start * ColumnWidth() + laidOut.Layout->maximumWidth());
    // The cut to INT_MAX is made while the value is still a qreal, as converting a larger one to
    // int is undefined.
    const int overhang = static_cast<int>(std::min<qreal>(longest + 2 * kTextMargin - viewport()->width(), INT_MAX));
    horizontal->setRange(0, Wraps() ? 0 : std::max(0, overhang));
    horizontal->setPageStep(viewport()->width());
    horizontal->setSingleStep(static_cast<int>(ColumnWidth()));
}

// Moves the view by rows on the screen: within a wrapped line, and across
// lines.
void TTextView::ScrollRows(int rows) {
    if (!FLines || LineCount() == 0) return;
    if (!Wraps()) {
        verticalScrollBar()->setValue(FTopLine + rows);
        return;
    }
    int line = FTopLine, row = FTopRow + rows;
    while (row < 0 && line > 0) row += RowsOf(--line);
    row = std::max(row, 0);
    while (line < LineCount() - 1 && row >= RowsOf(line)) row -= RowsOf(line++);
    FTopLine = line;
    FTopRow = std::min(row, RowsOf(line) - 1);
    // Moving the scroll bar calls scrollContentsBy, which would otherwise put FTopRow back to 0.
    FScrolling = true;
    verticalScrollBar()->setValue(line);
    FScrolling = false;
    // Needed because a move within one line leaves the scroll bar's value as it was, and then
    // scrollContentsBy is not called.
    viewport()->update();
    FGutter->update();
}

// Runs when either scroll bar changes value. The distances are ignored, since the whole view is
// painted again from FTopLine; a move of the bar puts a line's first row at the top.
void TTextView::scrollContentsBy(int, int) {
    if (!FScrolling) {
        FTopLine = verticalScrollBar()->value();
        FTopRow = 0;
    }
    viewport()->update();
    FGutter->update();
}

// Small turns of a fine wheel add up to a step.
void TTextView::wheelEvent(QWheelEvent* event) {
    if (!Wraps()) return QAbstractScrollArea::wheelEvent(event);
    FWheelTurned += event->angleDelta().y();
    // One step is 120: turns of 50, 50 and 50 give no step, no step, then one with 30 left over.
    // Division towards zero makes turns the other way work alike.
    const int steps = FWheelTurned / QWheelEvent::DefaultDeltasPerStep;
    FWheelTurned -= steps * QWheelEvent::DefaultDeltasPerStep;
    ScrollRows(-steps * QApplication::wheelScrollLines());
    event->accept();
}

void TTextView::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        QApplication::clipboard()->setText(SelectedText());
    } else if (event->matches(QKeySequence::SelectAll)) {
        SelectAll();
    } else if (event->matches(QKeySequence::MoveToStartOfDocument)) {
        verticalScrollBar()->setValue(0);
    } else if (event->matches(QKeySequence::MoveToEndOfDocument)) {
        ScrollRows(INT_MAX / 2);
    } else {
        switch (event->key()) {
            case Qt::Key_Up: ScrollRows(-1); break;
            case Qt::Key_Down: ScrollRows(1); break;
            case Qt::Key_PageUp: ScrollRows(-RowsInView()); break;
            case Qt::Key_PageDown: ScrollRows(RowsInView()); break;
            case Qt::Key_Left: horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub); break;
            case Qt::Key_Right: horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd); break;
            case Qt::Key_Home: horizontalScrollBar()->setValue(0); break;
            case Qt::Key_End: horizontalScrollBar()->setValue(horizontalScrollBar()->maximum()); break;
            default: return QAbstractScrollArea::keyPressEvent(event);
        }
    }
    event->accept();
}

// The place in the text under a point of the view: the end of the text
// below its last line.
TTextView::TPlace TTextView::PlaceAt(const QPoint& point) {
    if (!FLines || LineCount() == 0) return {};
    const int x = point.x() - kTextMargin + (Wraps() ? 0 : horizontalScrollBar()->value());
    int y = -FTopRow * RowHeight();
    for (int line = FTopLine; line < LineCount(); ++line) {
        const TLaidOut& laidOut = LayoutOf(line);
        const int rows = RowsOf(line);
        if (point.y() < y + rows * RowHeight() || line == LineCount() - 1) {
            // With FTopRow 2 and rows 16 high, y starts at -32, so a point at 20 falls in row 52 /
            // 16 = 3. The clamp takes in points above the view and below the last line.
            const int row = std::clamp((point.y() - y) / RowHeight(), 0, laidOut.Layout->lineCount() - 1);
            const QTextLine textLine = laidOut.Layout->lineAt(row);
            const qreal sliceX = laidOut.Start * ColumnWidth();
            return {line, laidOut.Start + (textLine.isValid() ? textLine.xToCursor(x - sliceX) : 0)};
        }
        y += rows * RowHeight();
    }
    return {};
}

void TTextView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(event);
    // Both ends meet here, so a click clears the selection and a drag then moves FCursor alone.
    FAnchor = FCursor = PlaceAt(event->position().toPoint());
    viewport()->update();
}

// Dragging past the top or bottom scrolls the view along.
void TTextView::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton)) return;
    const QPoint point = event->position().toPoint();
    if (point.y() < 0) ScrollRows(-1);
    if (point.y() > viewport()->height()) ScrollRows(1);
    // Taken after scrolling, so that the place is found in the rows now in view.
    FCursor = PlaceAt(point);
    viewport()->update();
}

void TTextView::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() != QEvent::FontChange) return;
    ForgetLayouts();
    UpdateScrollBars();
}

void TTextView::SelectAll() {
    FAnchor = {};
    FCursor = {std::max(0, LineCount() - 1), FLines && LineCount() > 0 ? static_cast<int>(LineText(LineCount() - 1).size()) : 0};
    viewport()->update();
}

QString TTextView::SelectedText() const {
    const TPlace from = std::min(FAnchor, FCursor), to = std::max(FAnchor, FCursor);
    if (!FLines || from == to) return {};
    QString text;
    for (int line = from.Line; line <= to.Line; ++line) {
        const QString whole = LineText(line);
        const int start = line == from.Line ? from.Column : 0;
        const int end = line == to.Line ? to.Column : static_cast<int>(whole.size());
        text += whole.mid(start, end - start);
        if (line != to.Line) text += '\n';
    }
    return text;
}

QString TTextView::Text() const {
    QStringList lines;
    for (int line = 0; line < LineCount(); ++line) lines << LineText(line);
    return lines.join('\n');
}

// Reads the stored layouts without making one, so a line whose layout was dropped after scrolling
// away gives an empty list too.
QList<QTextLayout::FormatRange> TTextView::LineFormats(int line) const {
    const auto found = FLayouts.find(line);
    return found == FLayouts.end() ? QList<QTextLayout::FormatRange>() : found->second.Layout->formats();
}

void TTextView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    painter.fillRect(event->rect(), palette().base());
    painter.setPen(palette().text().color());
    const TPlace from = std::min(FAnchor, FCursor), to = std::max(FAnchor, FCursor);
    const int x = kTextMargin - (Wraps() ? 0 : horizontalScrollBar()->value());
    int y = -FTopRow * RowHeight();
    for (int line = FTopLine; line < LineCount() && y < viewport()->height(); ++line) {
        const TLaidOut& laidOut = LayoutOf(line);
        QTextLayout& layout = *laidOut.Layout;
        QList<QTextLayout::FormatRange> selection;
        if (from != to && line >= from.Line && line <= to.Line) {
            QTextCharFormat selected;
            selected.setBackground(palette().highlight());
            selected.setForeground(palette().highlightedText());
            const int length = static_cast<int>(layout.text().size());
            // Columns become offsets within the slice: with Start 2048, columns 2100 to 3000 are
            // 52 to 952. The offset length + 1 is for a selection that runs on into the next line.
            const int start = std::clamp((line == from.Line ? from.Column : 0) - laidOut.Start, 0, length + 1);
            const int end = std::clamp((line == to.Line ? to.Column - laidOut.Start : length + 1), 0, length + 1);
            selection.append({start, end - start, selected});
        }
        layout.draw(&painter, QPointF(x + laidOut.Start * ColumnWidth(), y), selection);
        y += RowsOf(line) * RowHeight();
    }
    // Comes after the loop, whose references point into the map this erases from.
    KeepLayoutsNearView();
}

void TTextView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    const QRect area = contentsRect();
    FGutter->setGeometry(area.left(), area.top(), GutterWidth(), area.height());
    UpdateScrollBars();
}

int TTextView::GutterWidth() const {
    int digits = 1;
    for (int lines = std::max(1, LineCount()); lines >= 10; lines /= 10) ++digits;
    digits = std::max(kMinimumDigits, digits);
    return 2 * kGutterPadding + QFontMetrics(FGutterFont).horizontalAdvance(QLatin1Char('9')) * digits;
}

void TTextView::UpdateGutterWidth() {
    if (viewportMargins().left() == GutterWidth()) return;
    setViewportMargins(GutterWidth(), 0, 0, 0);
    const QRect area = contentsRect();
    FGutter->setGeometry(area.left(), area.top(), GutterWidth(), area.height());
}

void TTextView::PaintGutter(QPaintEvent* event) {
    QPainter painter(FGutter);
    painter.fillRect(event->rect(), palette().color(QPalette::Button));
    painter.setFont(FGutterFont);
    painter.setPen(palette().color(QPalette::ButtonText));
    const int rowHeight = RowHeight();
    int y = -FTopRow * rowHeight;
    for (int line = FTopLine; line < LineCount() && y < FGutter->height(); ++line) {
        // A number belongs to its line's first row; once that has scrolled above the view, the
        // number is left out.
        if (y + rowHeight > 0)
            painter.drawText(0, y, FGutter->width() - kGutterPadding, rowHeight, Qt::AlignRight | Qt::AlignVCenter,
                             QString::number(line + 1));
        y += RowsOf(line) * rowHeight;
    }
}

// While the scroll bar is dragged, a hint tells the first line in view.
void TTextView::ShowScrollHint() {
    if (!verticalScrollBar()->isSliderDown()) return;
    QToolTip::showText(QCursor::pos(), QString("Line %1").arg(FTopLine + 1), this);
}
