/*
 * Turns the tokens of one line of INI text into character formats for Qt's syntax highlighter. The
 * constructor builds the formats once; Qt then calls highlightBlock for a block of text, which
 * IniTokens splits and a switch maps to formats. No state passes from one block to the next, so
 * each line is coloured on its own.
 */
#include "controls/IniHighlighter.h"

#include "controls/IniTokens.h"

namespace {

QTextCharFormat Coloured(const QColor& colour, bool bold = false, bool italic = false) {
    QTextCharFormat format;
    format.setForeground(colour);
    if (bold) format.setFontWeight(QFont::Bold);
    format.setFontItalic(italic);
    return format;
}

}  // namespace

TIniHighlighter::TIniHighlighter(QObject* parent)
    : QSyntaxHighlighter(parent),
      FSection(Coloured(Qt::black, true)),
      FComment(Coloured(QColor(0, 128, 0), false, true)),
      FSymbol(Coloured(Qt::black)),
      FValue(Coloured(Qt::blue)) {}

void TIniHighlighter::highlightBlock(const QString& text) {
    // The view shares the QString's UTF-16 data, so token positions count the same units as
    // setFormat.
    const std::u16string_view line(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size()));
    for (const TIniToken& token : IniTokens(line)) {
        const QTextCharFormat* format = nullptr;
        switch (token.Kind) {
            case itKey: break;
            case itSection: format = &FSection; break;
            case itComment: format = &FComment; break;
            case itSymbol: format = &FSymbol; break;
            case itNumber: case itString: case itSpace: case itText: format = &FValue; break;
        }
        if (format) setFormat(static_cast<int>(token.Start), static_cast<int>(token.Length), *format);
    }
}
