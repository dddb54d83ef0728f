// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/Streams.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TUMOD;

// The archive path of a file-list row: the name alone when the folder is
// empty, else folder, backslash and name; both without blanks and control
// characters at their ends.
std::string PreviewArchivePath(const std::string& name, const std::string& folder);

// The entry that an archive path names, searched from the last index down
// with ASCII letter case ignored, so that of names differing only in case the
// later one wins. -1 when no name matches.
int FindPreviewEntry(const std::vector<std::string_view>& entryNames, const std::string& archivePath);

// One entry's text as the preview shows and saves it: the entry's bytes up
// to its first NUL, held once, with where each of its lines starts. Its lines
// end at CR, LF or CR LF. A large text is read a piece at a time, so that a
// window shows what is in and answers meanwhile.
class TPreviewText {
public:
    TPreviewText() = default;
    explicit TPreviewText(std::string bytes);

    // Starts reading the entry at `index`, found by its stored name as every
    // by-name read of the archive finds it; ReadMore brings the bytes in.
    static TPreviewText Start(const TUMOD& archive, int index);
    // The whole text of that entry at once; empty when it cannot be read.
    static TPreviewText Read(const TUMOD& archive, int index);
    // Reads at most `count` more bytes; false once the whole text is in. A
    // text that cannot be read is left empty.
    bool ReadMore(size_t count);
    bool Reading() const { return FReader != nullptr; }

    const std::string& Bytes() const { return FBytes; }
    // UTF-8 when the whole text is valid UTF-8, else Windows-1252; while the
    // text is read, judged by what is in.
    bool IsUtf8() const { return FUtf8; }
    // What is shown: the text without one line end at its very end, as the
    // last line's end opens no further line.
    size_t ShownLength() const;
    // The lines shown: one more than the line ends shown.
    size_t LineCount() const;
    // A line's bytes, without its end.
    std::string_view LineBytes(size_t line) const;
    // A line as UTF-8.
    std::string Line(size_t line) const;
    // The characters `from` to `from + count` of a line as UTF-8, fewer at
    // its end.
    std::string LinePart(size_t line, size_t from, size_t count) const;
    // The bytes of the longest line.
    size_t LongestLine() const { return FLongestLine; }

    // Writes the lines, each ended by CR LF, to the folder under `fileName`,
    // a name from an archive, which can never lead out of the folder. An
    // existing file of that name, in any letter case, is replaced whole or
    // left as it was.
    void Save(const std::string& folder, const std::string& fileName) const;

private:
    void Take(size_t from);
    void FindLines();
    void JudgeEncoding(bool ended);
    void Finish();

    std::string FBytes;
    std::vector<uint32_t> FLineStarts{0};
    size_t FScanned = 0;      // bytes looked at for line ends
    size_t FJudged = 0;       // bytes judged as UTF-8
    size_t FLongestLine = 0;
    bool FUtf8 = true;
    std::unique_ptr<TFileReader> FReader;  // while the text is read
    uint32_t FLeft = 0;                    // bytes of the entry still to read
};
