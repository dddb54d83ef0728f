#pragma once

#include <cstddef>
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
// to its first NUL, held once. Its lines end at CR, LF or CR LF.
class TPreviewText {
public:
    TPreviewText() = default;
    explicit TPreviewText(std::string bytes);

    // The text of the entry at `index`, read through a buffer sized to the
    // entry; empty when the entry cannot be read.
    static TPreviewText Read(const TUMOD& archive, int index);

    const std::string& Bytes() const { return FBytes; }
    // UTF-8 when the whole text is valid UTF-8, else Windows-1252.
    bool IsUtf8() const { return FUtf8; }
    // What the editor shows: the text without one line end at its very end,
    // as the last line's end opens no further line.
    size_t ShownLength() const { return FShownLength; }
    // How many lines the editor shows: one more than the line ends shown.
    size_t LineCount() const;
    // The end of the piece of the shown text that starts at `from` and holds
    // about `size` bytes. A piece never ends between CR and LF, nor inside a
    // UTF-8 sequence, so the pieces can be shown one after another.
    size_t PieceEnd(size_t from, size_t size) const;
    // The bytes from `from` to `to` as UTF-8.
    std::string Utf8Piece(size_t from, size_t to) const;

    // Writes the lines, each ended by CR LF, to the folder under `fileName`,
    // a name from an archive, which can never lead out of the folder. An
    // existing file of that name, in any letter case, is replaced whole or
    // left as it was.
    void Save(const std::string& folder, const std::string& fileName) const;

private:
    std::string FBytes;
    bool FUtf8 = true;
    size_t FShownLength = 0;
};
