// Prints how fast archives open and extract, and how much memory an
// extraction takes. Not a test: it prints figures and judges nothing.
#include "app/mErrors.h"
#include "app/mFunctions.h"
#include "bench/BenchChecksum.h"
#include "bench/BenchNativeInstall.h"
#include "bench/BenchPreview.h"
#include "bench/BenchRegistry.h"
#include "bench/BenchSound.h"
#include "browser/fMain.h"
#include "browser/mTree.h"
#include "fixtures/UmodWriter.h"
#include "platform/ProfileFile.h"
#include "umod/mExtract.h"
#include "umod/ut_umods.h"

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <malloc.h>
#include <stdexcept>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr size_t kCopyBuffer = 0xF000;
constexpr int64_t kBigEntry = int64_t(1) << 30;

double SecondsOf(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double BestOf(int runs, const std::function<void()>& work, const std::function<void()>& prepare = [] {}) {
    double best = 1e9;
    for (int i = 0; i < runs; ++i) {
        prepare();
        best = std::min(best, SecondsOf(work));
    }
    return best;
}

void EmptyFolder(const std::string& folder) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    ::sync();
}

// The comparison with tar means nothing once a tar run has failed.
void RunTar(const std::string& command) {
    if (std::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
}

// An archive of `entries` small entries spread over `folders` folders.
std::string ArchiveIn(int entries, int folders) {
    TUmodWriter writer;
    for (int i = 0; i < entries; ++i)
        writer.Add("Folder" + std::to_string(i % folders) + "\\Entry" + std::to_string(i) + ".u",
                   std::string(64 + i % 200, 'x'));
    return writer.Build();
}

// Times `work` on archives of 10,000 and 100,000 entries in 50 entries a
// folder, and prints how the cost per entry grows.
void MeasureGrowth(const std::string& folder, const char* title, const char* target,
                   const std::function<void(const std::string&)>& work) {
    std::printf("%s (best of 5)\n", title);
    double seconds[2] = {};
    const int sizes[2] = {10000, 100000};
    for (int i = 0; i < 2; ++i) {
        const std::string path = folder + "/growth" + std::to_string(sizes[i]) + ".umod";
        if (!fs::exists(path)) WriteBytes(path, ArchiveIn(sizes[i], sizes[i] / 50));
        seconds[i] = BestOf(5, [&] { work(path); });
        std::printf("  %6d entries in %4d folders: %8.2f ms, %6.0f ns per entry\n", sizes[i], sizes[i] / 50,
                    seconds[i] * 1e3, seconds[i] / sizes[i] * 1e9);
    }
    std::printf("  100,000 entries / 10,000 entries: %.2f (%s)\n\n", seconds[1] / seconds[0], target);
}

void BenchOpen(const std::string& folder) {
    MeasureGrowth(folder, "Opening archives", "target: at most 12", [](const std::string& path) {
        TUMOD archive;
        archive.Open(path);
    });
}

void BenchTree(const std::string& folder) {
    MeasureGrowth(folder, "Opening and showing an archive: open, entry names and folder tree",
                  "linear: about 10", [](const std::string& path) {
                      TUMOD archive;
                      archive.Open(path);
                      TFolderTree tree;
                      tree.BuildFolderTree("tree.umod", EntryNames(archive));
                  });
}

// Bytes the program has taken from the heap, freed blocks not counted.
size_t HeapInUse() {
    const struct mallinfo2 info = ::mallinfo2();
    return info.uordblks + info.hblkhd;
}

// The archive of a million entries: how much the reader, the entry names and
// the folder tree hold, and how long the window takes to open and draw it.
void BenchMillionEntries(const std::string& folder) {
    constexpr int kEntries = 1000000;
    const std::string path = folder + "/million.umod";
    WriteBytes(path, ArchiveIn(kEntries, kEntries / 50));
    ::malloc_trim(0);
    std::printf("An archive of %d entries in %d folders\n", kEntries, kEntries / 50);
    {
        const size_t before = HeapInUse();
        TUMOD archive;
        archive.Open(path);
        const auto names = EntryNames(archive);
        TFolderTree tree;
        tree.BuildFolderTree("million.umod", names);
        const double perEntry = static_cast<double>(HeapInUse() - before) / kEntries;
        std::printf("  reader, entry names and folder tree hold %.0f bytes per entry (target: at most 120)\n",
                    perEntry);
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    char name[] = "tarnwick-bench";
    char* argv[] = {name, nullptr};
    TApplication application(argc, argv);
    SetProgramFolder(folder);
    WriteBytes(folder + "/Tarnwick.ini",
               "[Main]\r\nbNoManifest=False\r\nbLogFile=False\r\nHWndSize=800,600\r\nHWndPos=0,0\r\n"
               "StdExtract=False\r\nShell=False\r\n[ViewableFiles]\r\nNumFileExt=1\r\nFileExt0=txt\r\n");
    double best = 1e9;
    for (int run = 0; run < 3; ++run) {
        TfrmMain window;
        window.show();
        QApplication::processEvents();
        best = std::min(best, SecondsOf([&] {
                            window.OpenUMod(path);
                            window.repaint();
                        }));
    }
    std::printf("  opened and drawn in the main window: %.0f ms (best of 3; target: at most 1000)\n\n", best * 1e3);
    SetProgramFolder("");
    fs::remove(path);
}

// The 1 GiB archive is written in pieces, so the benchmark itself stays small.
void WriteBigArchive(const std::string& path) {
    std::ofstream file(path, std::ios::binary);
    std::vector<char> block(1 << 20);
    for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 31);
    for (int64_t written = 0; written < kBigEntry; written += static_cast<int64_t>(block.size()))
        file.write(block.data(), static_cast<std::streamsize>(block.size()));
    const std::string name = "Music\\Big.ogg";
    const std::string directory = IndexBytes(1) + IndexBytes(static_cast<int32_t>(name.size() + 1)) + name + '\0' +
                                  UInt32Bytes(0) + UInt32Bytes(static_cast<uint32_t>(kBigEntry)) + UInt32Bytes(0);
    file << directory;
    file << TrailerBytes(UMOD_MAGIC, static_cast<int32_t>(kBigEntry),
                         static_cast<int32_t>(kBigEntry + directory.size() + 20), 1);
}

void PlainCopy(const std::string& from, const std::string& to) {
    const int in = ::open(from.c_str(), O_RDONLY);
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char> buffer(kCopyBuffer);
    for (int64_t left = kBigEntry; left > 0;) {
        const ssize_t got = ::read(in, buffer.data(), std::min<int64_t>(left, buffer.size()));
        if (got <= 0 || ::write(out, buffer.data(), static_cast<size_t>(got)) != got) break;
        left -= got;
    }
    ::close(in);
    ::close(out);
}

long StatusKiB(const char* field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::string(field).size()));
    return -1;
}

bool ResetPeakMemory() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    return static_cast<bool>(clear.flush());
}

void BenchBigEntry(const std::string& folder) {
    const std::string archivePath = folder + "/big.umod";
    std::printf("Extracting one 1 GiB entry (best of 3; data in the page cache)\n");
    WriteBigArchive(archivePath);
    TUMOD archive;
    archive.Open(archivePath);

    const std::string copyTarget = folder + "/copy.bin";
    const std::string extractTarget = folder + "/extract.bin";
    double copySeconds = 1e9, extractSeconds = 1e9;
    for (int run = 0; run < 3; ++run) {
        copySeconds = std::min(copySeconds, SecondsOf([&] { PlainCopy(archivePath, copyTarget); }));
        fs::remove(copyTarget);
        extractSeconds = std::min(extractSeconds, SecondsOf([&] { archive.ExtractFile(0, extractTarget); }));
        fs::remove(extractTarget);
    }
    const double mib = static_cast<double>(kBigEntry) / (1 << 20);
    std::printf("  plain read/write copy: %7.0f MiB/s\n", mib / copySeconds);
    std::printf("  ExtractFile:           %7.0f MiB/s\n", mib / extractSeconds);
    std::printf("  extraction / copy:     %7.2f (target: at least 0.8)\n\n", copySeconds / extractSeconds);

    std::printf("Memory of the extraction\n");
    const long baseline = StatusKiB("VmRSS:");
    if (!ResetPeakMemory()) {
        std::printf("  peak memory cannot be reset on this system\n");
    } else {
        archive.ExtractFile(0, extractTarget);
        const long peak = StatusKiB("VmHWM:");
        std::printf("  baseline %ld KiB, peak %ld KiB: %.2f MiB above the baseline (target: below 16)\n", baseline,
                    peak, (peak - baseline) / 1024.0);
    }
    fs::remove(extractTarget);
    fs::remove(archivePath);
}

void BenchList(const std::string& folder) {
    std::printf("Listing one folder of the archive (best of 3)\n");
    for (int files : {2000, 20000}) {
        const std::string path = folder + "/list" + std::to_string(files) + ".umod";
        WriteBytes(path, ArchiveIn(files, 1));
        TUMOD archive;
        archive.Open(path);
        const std::vector<std::string_view> names = EntryNames(archive);
        TFileList list;
        const double seconds = BestOf(3, [&] { list.ListFolderFiles("Folder0", names, archive); });
        std::printf("  %6d files: %8.2f ms, %6.0f ns per file\n", files, seconds * 1e3, seconds / files * 1e9);
    }
    std::printf("\n");
}

// A settings file whose count asks for two thousand million history items,
// with `keys` of them present.
void BenchSettings(const std::string& folder) {
    std::printf("Reading a settings file of numbered keys, NumMRU=2000000000 (best of 3)\n");
    double seconds[2] = {};
    const int sizes[2] = {10000, 100000};
    for (int i = 0; i < 2; ++i) {
        const std::string path = folder + "/Tarnwick" + std::to_string(sizes[i]) + ".ini";
        std::string text = "[PathMRU]\r\nNumMRU=2000000000\r\n";
        for (int n = 0; n < sizes[i]; ++n)
            text += "MRU" + std::to_string(n) + "=/games/folder" + std::to_string(n) + "\r\n";
        WriteBytes(path, text);
        seconds[i] = BestOf(3, [&] {
            const TProfileFile settings(path);
            const int count = settings.ReadListCount("PathMRU", "NumMRU", "MRU");
            for (int n = 0; n < count; ++n) settings.ReadString("PathMRU", "MRU" + std::to_string(n));
        });
        std::printf("  %6d keys: %8.2f ms\n", sizes[i], seconds[i] * 1e3);
    }
    std::printf("  100,000 keys / 10,000 keys: %.2f (linear: 10, quadratic: 100)\n\n", seconds[1] / seconds[0]);
}

class TNoProgress : public TExtractProgress {
public:
    void Begin() override {}
    void SetMaximum(int) override {}
    void Step(int, const std::string&) override {}
    void End() override {}
};

void BenchBulkExtraction(const std::string& folder) {
    constexpr int kFiles = 20000;
    std::printf("Extracting %d small entries in 400 folders, against GNU tar on the same files (best of 5)\n",
                kFiles);
    const std::string path = folder + "/bulk.umod";
    WriteBytes(path, ArchiveIn(kFiles, 400));
    TUMOD archive;
    archive.Open(path);
    TExtractRequest request;
    const std::vector<std::string_view> names = EntryNames(archive);
    request.EntryNames.assign(names.begin(), names.end());
    TNoProgress progress;
    request.Destination = folder + "/out";
    std::vector<TSelectedRow> everyRow;
    for (const std::string& name : request.EntryNames) everyRow.push_back({EntryCaption(name), EntryFolder(name)});

    // Warm up, then take turns so that all three meet the same disk state.
    const std::string tarFile = folder + "/bulk.tar";
    EmptyFolder(folder + "/out");
    ExtractFiles(request, archive, progress);
    RunTar("tar -cf '" + tarFile + "' -C '" + folder + "/out' .");
    const std::string untar = "tar -xf '" + tarFile + "' -C '" + folder + "/tar'";
    double all = 1e9, replacing = 1e9, selected = 1e9, tar = 1e9, tarReplacing = 1e9;
    for (int run = 0; run < 5; ++run) {
        request.Mode = emAll;
        request.SelectedRows.clear();
        all = std::min(all, BestOf(1, [&] { ExtractFiles(request, archive, progress); },
                                   [&] { EmptyFolder(folder + "/out"); }));
        replacing = std::min(replacing, SecondsOf([&] { ExtractFiles(request, archive, progress); }));
        request.Mode = emFiles;
        request.SelectedRows = everyRow;
        selected = std::min(selected, BestOf(1, [&] { ExtractFiles(request, archive, progress); },
                                             [&] { EmptyFolder(folder + "/out"); }));
        tar = std::min(tar, BestOf(1, [&] { RunTar(untar); }, [&] { EmptyFolder(folder + "/tar"); }));
        tarReplacing = std::min(tarReplacing, SecondsOf([&] { RunTar(untar); }));
    }
    const double selecting = BestOf(3, [&] { EntriesToExtract(request); });
    std::printf("  choosing the entries of 20000 selected rows: %.1f ms\n", selecting * 1e3);
    std::printf("  Extract All:                %8.0f ms, %6.0f files/s\n", all * 1e3, kFiles / all);
    std::printf("  all %d files selected:   %8.0f ms, %6.0f files/s\n", kFiles, selected * 1e3, kFiles / selected);
    std::printf("  tar -xf:                    %8.0f ms, %6.0f files/s\n", tar * 1e3, kFiles / tar);
    std::printf("  Extract All / tar:          %8.2f (target: at most 1.5)\n", all / tar);
    std::printf("  Extract All over the files of the last run: %6.0f ms; tar -xf likewise: %6.0f ms; ratio %.2f\n\n",
                replacing * 1e3, tarReplacing * 1e3, replacing / tarReplacing);
    fs::remove_all(folder + "/out");
    fs::remove_all(folder + "/tar");
}

}  // namespace

int main() {
    std::string pattern = (fs::temp_directory_path() / "tarnwick-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return 1;
    BenchOpen(pattern);
    BenchTree(pattern);
    BenchMillionEntries(pattern);
    BenchList(pattern);
    BenchSettings(pattern);
    BenchRegistry(pattern);
    BenchBulkExtraction(pattern);
    BenchBigEntry(pattern);
    BenchChecksum(pattern);
    BenchPreview(pattern);
    BenchSound(pattern);
    BenchNativeInstall(pattern);
    fs::remove_all(pattern);
    return 0;
}
