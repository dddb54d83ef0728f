// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "controls/IniTokens.h"

namespace {

bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t';
}

bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

bool IsQuote(char16_t c) {
    return c == u'"' || c == u'\'';
}

// Digits with at most one decimal point between them, and an optional sign.
bool IsNumber(std::u16string_view word) {
    // A sign alone has no digits and fails at the end. "-1.5" is a number, but ".5", "5." and
    // "1.2.3" are not.
    size_t i = (!word.empty() && (word[0] == u'-' || word[0] == u'+')) ? 1 : 0;
    bool digits = false, point = false;
    for (; i < word.size(); ++i) {
        if (IsDigit(word[i])) digits = true;
        else if (word[i] == u'.' && !point && digits) point = true;
        else return false;
    }
    return digits && word.back() != u'.';
}

// Splits one line from left to right. FPos moves only in Add, so the tokens follow one another
// without gaps.
class TLineTokens {
public:
    explicit TLineTokens(std::u16string_view line) : FLine(line) {}

    // Moves the tokens out, so an object serves for a single call.
    std::vector<TIniToken> Take() {
        Run(IsBlank, itSpace);
        // Comments are recognised only at the start of the line, after blanks; a semicolon inside
        // a value stays part of it.
        if (Starts(u";") || Starts(u"//")) {
            Add(FLine.size() - FPos, itComment);
        } else if (Starts(u"[")) {
            const size_t close = FLine.find(u']', FPos);
            // Without a closing bracket the rest of the line counts as the header.
            Add(close == std::u16string_view::npos ? FLine.size() - FPos : close + 1 - FPos, itSection);
            Value();
        } else {
            const size_t equals = FLine.find(u'=', FPos);
            if (equals == std::u16string_view::npos) {
                Add(FLine.size() - FPos, itKey);
            } else {
                // The key keeps blanks before the equals sign: "a = 1" gives the key "a ", the
                // symbol, a blank and a number.
                Add(equals - FPos, itKey);
                Add(1, itSymbol);
                Value();
            }
        }
        return std::move(FTokens);
    }

private:
    bool Starts(std::u16string_view text) const { return FLine.substr(FPos, text.size()) == text; }

    void Add(size_t length, TIniTokenKind kind) {
        // Empty tokens are dropped, so "=x" starts with the symbol.
        if (length > 0) FTokens.push_back({FPos, length, kind});
        FPos += length;
    }

    template <typename Test>
    void Run(Test test, TIniTokenKind kind) {
        size_t end = FPos;
        while (end < FLine.size() && test(FLine[end])) ++end;
        Add(end - FPos, kind);
    }

    void Value() {
        // Each branch consumes at least one character, which is what ends the loop.
        while (FPos < FLine.size()) {
            const char16_t c = FLine[FPos];
            if (IsBlank(c)) {
                Run(IsBlank, itSpace);
            } else if (IsQuote(c)) {
                // Only the same kind of quote closes a string; an unclosed one runs to the end of
                // the line.
                const size_t close = FLine.find(c, FPos + 1);
                Add(close == std::u16string_view::npos ? FLine.size() - FPos : close + 1 - FPos, itString);
            } else {
                size_t end = FPos;
                while (end < FLine.size() && !IsBlank(FLine[end]) && !IsQuote(FLine[end])) ++end;
                Add(end - FPos, IsNumber(FLine.substr(FPos, end - FPos)) ? itNumber : itText);
            }
        }
    }

    std::u16string_view FLine;
    size_t FPos = 0;
    std::vector<TIniToken> FTokens;
};

}  // namespace

std::vector<TIniToken> IniTokens(std::u16string_view line) {
    return TLineTokens(line).Take();
}
