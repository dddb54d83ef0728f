#pragma once

#include <QSyntaxHighlighter>
#include <QTextCharFormat>

// Colours INI text by token class: section headers black and bold, comments
// green and italic, symbols black, values (numbers, strings, blanks and other
// text) blue, keys in the editor's own colour.
class TIniHighlighter : public QSyntaxHighlighter {
    Q_OBJECT

public:
    explicit TIniHighlighter(QObject* parent = nullptr);

protected:
    void highlightBlock(const QString& text) override;

private:
    QTextCharFormat FSection, FComment, FSymbol, FValue;
};
