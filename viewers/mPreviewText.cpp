// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewers/mPreviewText.h"

#include "browser/mTree.h"
#include "platform/AtomicFile.h"
#include "platform/Exception.h"
#include "platform/Paths.h"
#include "platform/TextCodec.h"
#include "umod/mExtract.h"
#include "umod/ut_umods.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kSaveBuffer = 0x10000;

bool IsLineEnd(char c) {
    return c == '\r' || c == '\n';
}

bool IsUtf8Continuation(char c) {
    // The top two bits of a continuation byte are 10, which covers 0x80 to 0xBF.
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Where the last complete UTF-8 sequence of the bytes ends: a sequence cut
// at the end waits for the next piece.
size_t CompleteSequencesEnd(std::string_view bytes) {
    // Steps back over the continuation bytes at the end, four at most, so that start - 1 is the
    // byte that should lead them.
    size_t start = bytes.size();
    while (start > 0 && bytes.size() - start < 4 && IsUtf8Continuation(bytes[start - 1])) --start;
    // Empty input, or nothing but continuation bytes: no lead byte is there to wait for, so all of
    // it is handed over to be judged.
    if (start == 0) return bytes.size();
    const auto lead = static_cast<unsigned char>(bytes[start - 1]);
    const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    // For "a" E2 82 the lead E2 is at 1 and needs 3 bytes, up to 4, but only 3 are in, so the end
    // is 1. A complete sequence gives the full size.
    return start - 1 + length > bytes.size() ? start - 1 : bytes.size();
}

}  // namespace

std::string PreviewArchivePath(const std::string& name, const std::string& folder) {
    const std::string trimmedFolder = TrimControls(folder);
    if (trimmedFolder.empty()) return TrimControls(name);
    return trimmedFolder + "\\" + TrimControls(name);
}

int FindPreviewEntry(const std::vector<std::string_view>& entryNames, const std::string& archivePath) {
    // The test comes before the decrement, so the unsigned index runs from size - 1 down to 0 and
    // an empty list is skipped.
    for (size_t i = entryNames.size(); i-- > 0;)
        if (SameTextAscii(entryNames[i], archivePath)) return static_cast<int>(i);
    return -1;
}

TPreviewText::TPreviewText(std::string bytes) : FBytes(std::move(bytes)) {
    // Without a NUL, find gives npos and the minimum keeps the full size.
    FBytes.resize(std::min(FBytes.size(), FBytes.find('\0')));
    Finish();
}

// The archive stays open while the text is read. The text's memory is
// taken once, at the size of the entry.
TPreviewText TPreviewText::Start(const TUMOD& archive, int index) {
    TPreviewText text;
    const TUMODFileData& entry = archive.GetFileData(archive.FindEntry(archive.GetFileName(index)));
    try {
        text.FReader = std::make_unique<TFileReader>(ToNativePath(archive.Path()));
        // Checked before the seek and the reservation, so that a wrong size in the archive's table
        // takes no memory. The exception goes no further than the catch below, which leaves the
        // text without a reader.
        if (!LiesInFile(entry, text.FReader->Size())) throw Exception("The entry's data lie outside the archive");
        text.FReader->Seek(entry.Offset);
        text.FLeft = entry.Size;
        text.FBytes.reserve(entry.Size);
    } catch (const std::exception&) {
        text.FReader.reset();
    }
    // An empty entry, or one refused before FLeft was set, gets no piece from ReadMore, so the
    // text is finished here.
    if (text.FLeft == 0) text.Finish();
    return text;
}

TPreviewText TPreviewText::Read(const TUMOD& archive, int index) {
    TPreviewText text = Start(archive, index);
    // ReadMore cuts the count down to what is left. The loop is needed because one read may bring
    // fewer bytes than asked for.
    while (text.ReadMore(SIZE_MAX)) {}
    return text;
}

bool TPreviewText::ReadMore(size_t count) {
    // An open reader means that FLeft is above zero, as Finish closes it with the last byte.
    if (!FReader) return false;
    const size_t from = FBytes.size();
    try {
        // Grows the text by the piece wanted, reads into the new room, then cuts it back to what
        // came. `count` must be above zero, since a read of no bytes counts as a failure and
        // empties the text.
        FBytes.resize(from + std::min<size_t>(count, FLeft));
        const size_t got = FReader->ReadDirect(FBytes.data() + from, FBytes.size() - from);
        if (got == 0) throw Exception("Read beyond end of file");
        FBytes.resize(from + got);
        FLeft -= static_cast<uint32_t>(got);
    } catch (const std::exception&) {
        *this = TPreviewText();
        return false;
    }
    Take(from);
    // Take closes the reader at the last byte or at a NUL, so this is false as soon as the text is
    // whole.
    return FReader != nullptr;
}

// The text ends at its first NUL.
void TPreviewText::Take(size_t from) {
    // Only the new bytes are searched, as a NUL in an earlier piece would already have ended the
    // reading.
    const void* nul = std::memchr(FBytes.data() + from, '\0', FBytes.size() - from);
    if (nul) FBytes.resize(static_cast<size_t>(static_cast<const char*>(nul) - FBytes.data()));
    if (nul || FLeft == 0) {
        Finish();
        return;
    }
    FindLines();
    JudgeEncoding(false);
}

void TPreviewText::Finish() {
    // The reader goes first: FindLines takes its absence as the sign that a CR at the end stands
    // alone and that the last line can be measured.
    FReader.reset();
    FLeft = 0;
    FindLines();
    JudgeEncoding(true);
}

// A CR at the end of what is in waits for the next piece, which may begin
// with its LF.
void TPreviewText::FindLines() {
    const size_t size = FBytes.size();
    size_t i = FScanned;
    for (; i < size; ++i) {
        const char c = FBytes[i];
        if (!IsLineEnd(c)) continue;
        // Stopping here leaves FScanned on the CR, so the next call looks at it again together
        // with the byte that follows.
        if (c == '\r' && i + 1 == size && FReader) break;
        const size_t next = c == '\r' && i + 1 < size && FBytes[i + 1] == '\n' ? i + 2 : i + 1;
        // FLineStarts ends with the start of the current line. In "a\r\nb" the CR at 1 gives a
        // length of 1 and a next start of 3, and the loop goes on from there.
        FLongestLine = std::max<size_t>(FLongestLine, i - FLineStarts.back());
        FLineStarts.push_back(static_cast<uint32_t>(next));
        i = next - 1;
    }
    FScanned = i;
    // The last line has no line start after it to be measured by, so it counts up to the end of
    // what is shown.
    if (!FReader) FLongestLine = std::max(FLongestLine, ShownLength() - FLineStarts[LineCount() - 1]);
}

// Judged piece by piece, each ending with a whole character; one byte that
// is not UTF-8 makes the whole text Windows-1252.
void TPreviewText::JudgeEncoding(bool ended) {
    // A text once found not to be UTF-8 stays so, whatever later pieces hold.
    if (!FUtf8) return;
    const std::string_view rest = std::string_view(FBytes).substr(FJudged);
    // At the end nothing more can complete a cut sequence, so it is judged with the rest and makes
    // the text Windows-1252.
    const size_t end = ended ? rest.size() : CompleteSequencesEnd(rest);
    FUtf8 = IsValidUtf8(rest.substr(0, end));
    FJudged += end;
}

size_t TPreviewText::ShownLength() const {
    const size_t length = FBytes.size();
    // CR LF is tested first, as it is one line end and must go as a pair.
    if (length >= 2 && FBytes.compare(length - 2, 2, "\r\n") == 0) return length - 2;
    if (length >= 1 && IsLineEnd(FBytes.back())) return length - 1;
    return length;
}

// A line start at the very end belongs to the last line's end.
size_t TPreviewText::LineCount() const {
    const size_t starts = FLineStarts.size();
    // "a\n" has the starts 0 and 2 at a size of 2, which is one line. An empty text has only the
    // start 0 and still counts as one.
    return starts > 1 && FLineStarts.back() >= FBytes.size() ? starts - 1 : starts;
}

// `line` must be below the number of line starts; it is not checked here.
std::string_view TPreviewText::LineBytes(size_t line) const {
    const size_t start = FLineStarts[line];
    size_t end = ShownLength();
    if (line + 1 < FLineStarts.size() && FLineStarts[line + 1] < FBytes.size()) {
        end = FLineStarts[line + 1] - 1;
        if (end > start && FBytes[end] == '\n' && FBytes[end - 1] == '\r') --end;
    }
    return std::string_view(FBytes).substr(start, std::max(end, start) - start);
}

std::string TPreviewText::Line(size_t line) const {
    const std::string_view bytes = LineBytes(line);
    return FUtf8 ? std::string(bytes) : Cp1252ToUtf8(bytes);
}

// A character of UTF-8 text is a byte that no byte before it continues.
std::string TPreviewText::LinePart(size_t line, size_t from, size_t count) const {
    std::string_view bytes = LineBytes(line);
    // In Windows-1252 a character is one byte, so the positions serve as byte offsets. The minimum
    // is needed because substr throws when it starts past the end.
    if (!FUtf8) return Cp1252ToUtf8(bytes.substr(std::min(from, bytes.size()), count));
    // Gives the byte offset behind that many characters: for C3 A9 61, one character gives 2. It
    // looks at `bytes` by reference, so the second call counts from the shortened front.
    const auto skip = [&](size_t characters) {
        size_t at = 0;
        for (; at < bytes.size() && characters > 0; --characters) {
            ++at;
            while (at < bytes.size() && IsUtf8Continuation(bytes[at])) ++at;
        }
        return at;
    };
    bytes.remove_prefix(skip(from));
    return std::string(bytes.substr(0, skip(count)));
}

void TPreviewText::Save(const std::string& folder, const std::string& fileName) const {
    TAtomicFileWriter file(ResolveCase(JoinEntryPath(folder, fileName)), TAtomicFileWriter::TDurability::Synced);
    std::string buffer;
    // The buffer is below the limit before each addition of at most two bytes, so it never
    // outgrows this.
    buffer.reserve(kSaveBuffer + 2);
    for (size_t i = 0; i < FBytes.size(); ++i) {
        const char c = FBytes[i];
        if (!IsLineEnd(c)) {
            buffer += c;
        } else {
            buffer += "\r\n";
            // The LF of a CR LF is passed over, or the pair would be written as two line ends. All
            // other bytes are written as they are, without a change of encoding.
            if (c == '\r' && i + 1 < FBytes.size() && FBytes[i + 1] == '\n') ++i;
        }
        if (buffer.size() >= kSaveBuffer) {
            file.Write(buffer.data(), buffer.size());
            buffer.clear();
        }
    }
    // A last line without an end gets one, while an empty text stays an empty file.
    if (!FBytes.empty() && !IsLineEnd(FBytes.back())) buffer += "\r\n";
    file.Write(buffer.data(), buffer.size());
    file.Commit();
}
