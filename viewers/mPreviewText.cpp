#include "viewers/mPreviewText.h"

#include "browser/mTree.h"
#include "platform/AtomicFile.h"
#include "platform/Paths.h"
#include "platform/TextCodec.h"
#include "umod/ut_umods.h"

#include <algorithm>
#include <cstring>
#include <sys/stat.h>

namespace {

constexpr size_t kSaveBuffer = 0x10000;

// Keeps the bytes written to it up to the first NUL and drops the rest.
class TTextUntilNul : public TOutputStream {
public:
    explicit TTextUntilNul(std::string& text) : FText(text) {}
    void Write(const void* buffer, size_t count) override {
        if (FEnded) return;
        const auto* bytes = static_cast<const char*>(buffer);
        if (const void* nul = std::memchr(bytes, '\0', count)) {
            count = static_cast<size_t>(static_cast<const char*>(nul) - bytes);
            FEnded = true;
        }
        FText.append(bytes, count);
    }

private:
    std::string& FText;
    bool FEnded = false;
};

bool IsLineEnd(char c) {
    return c == '\r' || c == '\n';
}

bool IsUtf8Continuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

size_t WithoutLastLineEnd(const std::string& text) {
    const size_t length = text.size();
    if (length >= 2 && text.compare(length - 2, 2, "\r\n") == 0) return length - 2;
    if (length >= 1 && IsLineEnd(text.back())) return length - 1;
    return length;
}

// The size of the archive file, which no entry's data can exceed.
uint64_t ArchiveFileSize(const TUMOD& archive) {
    struct stat info {};
    return ::stat(ToNativePath(archive.Path()).c_str(), &info) == 0 ? static_cast<uint64_t>(info.st_size) : 0;
}

}  // namespace

std::string PreviewArchivePath(const std::string& name, const std::string& folder) {
    const std::string trimmedFolder = TrimControls(folder);
    if (trimmedFolder.empty()) return TrimControls(name);
    return trimmedFolder + "\\" + TrimControls(name);
}

int FindPreviewEntry(const std::vector<std::string_view>& entryNames, const std::string& archivePath) {
    for (size_t i = entryNames.size(); i-- > 0;)
        if (SameTextAscii(entryNames[i], archivePath)) return static_cast<int>(i);
    return -1;
}

TPreviewText::TPreviewText(std::string bytes)
    : FBytes(std::move(bytes)), FUtf8(IsValidUtf8(FBytes)), FShownLength(WithoutLastLineEnd(FBytes)) {}

// The entry is found by its stored name, as every by-name read of the
// archive finds it; a failure on the way leaves the text empty.
TPreviewText TPreviewText::Read(const TUMOD& archive, int index) {
    std::string bytes;
    try {
        bytes.reserve(static_cast<size_t>(std::min<uint64_t>(archive.GetFileSize(index), ArchiveFileSize(archive))));
        TTextUntilNul sink(bytes);
        archive.ExtractToStreamByName(archive.GetFileName(index), sink);
    } catch (const std::exception&) {
        bytes = std::string();
    }
    return TPreviewText(std::move(bytes));
}

size_t TPreviewText::LineCount() const {
    size_t lines = 1;
    for (size_t i = 0; i < FShownLength; ++i) {
        if (!IsLineEnd(FBytes[i])) continue;
        ++lines;
        if (FBytes[i] == '\r' && i + 1 < FShownLength && FBytes[i + 1] == '\n') ++i;
    }
    return lines;
}

size_t TPreviewText::PieceEnd(size_t from, size_t size) const {
    size_t end = std::min(FShownLength, from + std::max<size_t>(size, 1));
    if (end == FShownLength) return end;
    if (FBytes[end - 1] == '\r' && FBytes[end] == '\n') ++end;
    while (FUtf8 && end < FShownLength && IsUtf8Continuation(FBytes[end])) ++end;
    return end;
}

std::string TPreviewText::Utf8Piece(size_t from, size_t to) const {
    const std::string piece = FBytes.substr(from, to - from);
    return FUtf8 ? piece : Cp1252ToUtf8(piece);
}

void TPreviewText::Save(const std::string& folder, const std::string& fileName) const {
    TAtomicFileWriter file(ResolveCase(JoinEntryPath(folder, fileName)), TAtomicFileWriter::TDurability::Synced);
    std::string buffer;
    buffer.reserve(kSaveBuffer + 2);
    for (size_t i = 0; i < FBytes.size(); ++i) {
        const char c = FBytes[i];
        if (!IsLineEnd(c)) {
            buffer += c;
        } else {
            buffer += "\r\n";
            if (c == '\r' && i + 1 < FBytes.size() && FBytes[i + 1] == '\n') ++i;
        }
        if (buffer.size() >= kSaveBuffer) {
            file.Write(buffer.data(), buffer.size());
            buffer.clear();
        }
    }
    if (!FBytes.empty() && !IsLineEnd(FBytes.back())) buffer += "\r\n";
    file.Write(buffer.data(), buffer.size());
    file.Commit();
}
