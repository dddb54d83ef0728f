// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QAbstractScrollArea>
#include <QFont>
#include <QTextLayout>
#include <map>
#include <memory>
#include <string>

// The lines a TTextView shows, asked for one at a time as they come into view.
class TTextLines {
public:
    virtual ~TTextLines() = default;
    virtual size_t LineCount() const = 0;
    // A line as UTF-8, without its end.
    virtual std::string Line(size_t line) const = 0;
    // The bytes of a line, at least its characters.
    virtual size_t LineBytes(size_t line) const = 0;
    // The characters `from` to `from + count` of a line as UTF-8, fewer at
    // its end.
    virtual std::string LinePart(size_t line, size_t from, size_t count) const = 0;
    // The bytes of the longest line, at least its characters.
    virtual size_t LongestLine() const = 0;
};

// A read-only view of a text of any size, with a gutter of line numbers at
// least three digits wide, INI colouring and word wrap. The view keeps no
// copy of the text: it lays out and colours only the lines in view, when
// they come into view, so neither a text of millions of lines nor switching
// word wrap costs more than the lines on the screen. It scrolls by rows on
// the screen, and its scroll bar by lines.
class TTextView : public QAbstractScrollArea {
    Q_OBJECT

public:
    // Lines longer than this are never wrapped: laid out whole, one would
    // hold the window too long. A text with such a line is shown unwrapped.
    static constexpr size_t kLongestWrappedLine = 20000;
    // Unwrapped lines longer than this are laid out a slice at a time.
    static constexpr int kSliceColumns = 2048;

    explicit TTextView(QWidget* parent = nullptr);

    void SetGutterFont(const QFont& font);
    // Shows `lines`, which stay valid until the next call; none for an
    // empty view.
    void SetLines(const TTextLines* lines);
    // Takes in the lines added since, for a text that is still read.
    void LinesAdded();
    // Shows every line anew, as when the text turns out to be in another
    // encoding.
    void LinesChanged();
    void SetWordWrap(bool wrap);
    bool WordWrap() const { return FWrap; }
    // True while word wrap is on but the text has a line too long for it.
    bool WrapRefused() const;

    int LineCount() const;
    int FirstVisibleLine() const { return FTopLine; }
    int GutterWidth() const;
    QWidget* Gutter() const { return FGutter; }
    // The colours of a line as laid out; empty for a line never in view.
    QList<QTextLayout::FormatRange> LineFormats(int line) const;
    // The whole text, lines joined by line feeds; for tests and small texts.
    QString Text() const;

    QString SelectedText() const;
    void SelectAll();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    class TGutter;
    struct TPlace {
        int Line = 0;
        int Column = 0;
        auto operator<=>(const TPlace&) const = default;
    };

    // A line's layout, and the column it starts at.
    struct TLaidOut {
        std::unique_ptr<QTextLayout> Layout;
        int Start = 0;
    };

    bool Wraps() const;
    int SliceStart(int line) const;
    qreal ColumnWidth() const;
    TLaidOut& LayoutOf(int line);
    int RowsOf(int line);
    int RowHeight() const;
    int RowsInView() const;
    void ForgetLayouts();
    void KeepLayoutsNearView();
    void ScrollRows(int rows);
    void UpdateScrollBars();
    void UpdateGutterWidth();
    void PaintGutter(QPaintEvent* event);
    void ShowScrollHint();
    TPlace PlaceAt(const QPoint& point);
    QString LineText(int line) const;

    QWidget* FGutter;
    QFont FGutterFont;
    const TTextLines* FLines = nullptr;
    bool FWrap = false;
    int FTopLine = 0;
    int FTopRow = 0;  // rows of the top line above the view, when it wraps
    int FKnownLines = 0;
    std::map<int, TLaidOut> FLayouts;
    int FLayoutWidth = -1;
    TPlace FAnchor, FCursor;  // the selection runs between them
    bool FScrolling = false;
    int FWheelTurned = 0;  // of the wheel, not yet a step
};
