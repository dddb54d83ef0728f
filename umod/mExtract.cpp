#include "umod/mExtract.h"

#include "platform/AtomicFile.h"
#include "platform/Exception.h"
#include "platform/Paths.h"
#include "platform/Streams.h"
#include "platform/TextCodec.h"
#include "umod/mEntryNames.h"
#include "umod/ut_umods.h"

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <unordered_map>

const char* const LOG_FILE_NAME = "TarnwickLog.twlog";

namespace {

using TIndex = std::unordered_map<std::string, std::vector<int>>;

// Entry indexes by a key made from each name, in index order.
TIndex IndexBy(const std::vector<std::string>& names, std::string (*key)(const std::string&)) {
    TIndex index;
    for (size_t i = 0; i < names.size(); ++i) index[LowerAscii(key(names[i]))].push_back(static_cast<int>(i));
    return index;
}

std::string Whole(const std::string& name) {
    return name;
}

void Append(std::vector<int>& to, const TIndex& index, const std::string& key) {
    auto found = index.find(LowerAscii(key));
    if (found != index.end()) to.insert(to.end(), found->second.begin(), found->second.end());
}

bool FolderExists(const std::string& path) {
    struct stat info {};
    return !path.empty() && ::stat(ResolveCase(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The lines of an existing log; a log that exists but cannot be read is an
// error, so that it is never replaced by a shorter one.
std::vector<std::string> ReadLogLines(const std::string& nativePath) {
    struct stat info {};
    if (::stat(nativePath.c_str(), &info) != 0) return {};
    std::string text;
    if (!TryReadFileBytes(nativePath, text)) RaiseFileError("Cannot open file", nativePath, errno);
    return SplitTextLines(text);
}

// Ends the progress display however the run ends.
class TProgressScope {
public:
    explicit TProgressScope(TExtractProgress& progress) : FProgress(progress) { FProgress.Begin(); }
    ~TProgressScope() { FProgress.End(); }

private:
    TExtractProgress& FProgress;
};

// Extract All counts every entry, also those the manifest rule leaves out;
// the selected files count one per row, whatever the rows match.
int ProgressMaximum(const TExtractRequest& request, const std::vector<int>& entries) {
    switch (request.Mode) {
    case emAll: return static_cast<int>(request.EntryNames.size());
    case emFiles: return static_cast<int>(request.SelectedRows.size());
    case emFolders: break;
    }
    return static_cast<int>(entries.size());
}

}  // namespace

bool ShouldExtract(const std::string& entryName, bool noManifest) {
    if (!noManifest) return true;
    const std::string lower = LowerAscii(entryName);
    return lower != "system\\manifest.ini" && lower != "system\\manifest.int";
}

std::vector<int> EntriesToExtract(const TExtractRequest& request) {
    std::vector<int> entries;
    const std::vector<std::string>& names = request.EntryNames;
    switch (request.Mode) {
    case emAll:
        for (size_t i = 0; i < names.size(); ++i)
            if (ShouldExtract(names[i], request.NoManifest)) entries.push_back(static_cast<int>(i));
        break;
    case emFolders: {
        const TIndex byFolder = IndexBy(names, EntryFolder);
        for (const std::string& folder : request.SelectedFolders) Append(entries, byFolder, folder);
        break;
    }
    case emFiles: {
        const TIndex byName = IndexBy(names, Whole);
        for (const TSelectedRow& row : request.SelectedRows) {
            const std::string name = TrimControls(row.Name), folder = TrimControls(row.Folder);
            const auto named = static_cast<std::ptrdiff_t>(entries.size());
            Append(entries, byName, folder.empty() ? name : folder + "\\" + name);
            // The row's own entry, also when its name does not come back from
            // the trimmed folder and caption.
            const auto rowEntries = entries.begin() + named;
            if (row.EntryIndex >= 0 && std::find(rowEntries, entries.end(), row.EntryIndex) == entries.end())
                entries.insert(std::upper_bound(rowEntries, entries.end(), row.EntryIndex), row.EntryIndex);
        }
        break;
    }
    }
    return entries;
}

TExtractResult ExtractFiles(const TExtractRequest& request, const TUMOD& archive, TExtractProgress& progress) {
    if (!FolderExists(request.Destination)) return erNoDestination;
    const TProgressScope scope(progress);

    TPathResolver resolver;
    const std::string logPath = resolver.Resolve(request.Destination + "\\" + LOG_FILE_NAME);
    std::vector<std::string> log;
    if (request.LogFile) log = ReadLogLines(logPath);

    const std::vector<int> entries = EntriesToExtract(request);
    progress.SetMaximum(ProgressMaximum(request, entries));
    // One run opens the archive once, not once per entry.
    TFileReader archiveFile = archive.OpenArchiveFile();
    int position = 0;
    for (int index : entries) {
        const std::string& name = request.EntryNames[static_cast<size_t>(index)];
        progress.Step(++position, EntryCaption(name));
        archive.ExtractFile(index, JoinEntryPath(request.Destination, name), resolver, archiveFile);
        progress.Written(name);
        if (request.LogFile)
            log.push_back("File=(" + request.ArchiveFileName + "," + name + "," + request.Destination + ")");
    }

    if (request.LogFile) {
        std::string text;
        for (const std::string& line : log) text += line + "\r\n";
        WriteFileAtomically(logPath, text);
    }
    return erDone;
}
