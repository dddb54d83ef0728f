#pragma once

#include <QFont>
#include <QPlainTextEdit>

class QSyntaxHighlighter;

// A plain text editor with a gutter of line numbers, at least three digits
// wide, whose highlighter colours only the lines that come into view, so that
// a text of millions of lines costs nothing for the lines never seen.
class TLineNumberEdit : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit TLineNumberEdit(QWidget* parent = nullptr);

    void SetGutterFont(const QFont& font);
    // Makes the gutter as wide as a text of `lines` lines needs, before the
    // text is in: a gutter that widens makes Qt lay out every line again.
    void ReserveLines(int lines);
    // The edit takes the highlighter over and calls it for each line as the
    // line comes into view, and again when the line's text changes.
    void SetHighlighter(QSyntaxHighlighter* highlighter);

    int GutterWidth() const;
    QWidget* Gutter() const { return FGutter; }
    // Colours the lines in view now rather than at the next turn of the
    // event loop.
    void ColourVisibleBlocks();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    class TGutter;

    void PaintGutter(QPaintEvent* event);
    void UpdateGutterWidth();
    void UpdateGutter(const QRect& rect, int dy);
    void ContentsChange(int position, int charsRemoved, int charsAdded);
    void ScheduleColouring();
    void ShowScrollHint();

    QWidget* FGutter;
    QFont FGutterFont;
    int FReservedLines = 0;
    QSyntaxHighlighter* FHighlighter = nullptr;
    bool FColouring = false;
    bool FColouringScheduled = false;
};
