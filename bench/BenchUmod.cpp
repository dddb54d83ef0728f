// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Prints how fast archives open and extract, and how much memory an
// extraction takes, with the goals they are measured against: extraction
// against tar and dd, run in turns with them for several rounds.
#include "app/mErrors.h"
#include "app/mFunctions.h"
#include "bench/BenchChecksum.h"
#include "bench/BenchGoals.h"
#include "bench/BenchNativeInstall.h"
#include "bench/BenchPreview.h"
#include "bench/BenchRegistry.h"
#include "bench/BenchSound.h"
#include "browser/fMain.h"
#include "browser/mTree.h"
#include "fixtures/SilentExtractHost.h"
#include "fixtures/UmodWriter.h"
#include "platform/Paths.h"
#include "platform/ProfileFile.h"
#include "umod/mExtract.h"
#include "umod/ut_umods.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTableView>
#include <QTreeWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <malloc.h>
#include <sys/vfs.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Generates archives and settings files in temporary folders, times how the program reads, lists,
// draws and extracts them, and reports the figures against goals. main makes the folders, picks
// sections by name and runs them in the order of its table; sections hand their results to
// ReportGoal, and PrintGoals at the end settles the exit code. Growth sections compare two inputs
// ten times apart in size, extraction sections take turns with an outside tool, and window
// sections rely on the settings file and offscreen platform that main sets up first.
constexpr int64_t kBigEntry = int64_t(1) << 30;
constexpr int kRounds = 5;

// Wall-clock time, waiting for the disk included, on a clock that does not jump when the system
// time is set.
double SecondsOf(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Keeps the fastest run, since other load on the machine can only make a run slower. `prepare`
// runs before each one, outside the measured time.
double BestOf(int runs, const std::function<void()>& work, const std::function<void()>& prepare = [] {}) {
    double best = 1e9;
    for (int i = 0; i < runs; ++i) {
        prepare();
        best = std::min(best, SecondsOf(work));
    }
    return best;
}

// An archive of `entries` small entries spread over `folders` folders.
std::string ArchiveIn(int entries, int folders) {
    TUmodWriter writer;
    // Entry i goes to folder i % folders and holds 64 + i % 200 bytes, so sizes run from 64 to
    // 263. With 200 folders, entry 450 is Folder50\Entry450.u with 64 + 50 = 114 bytes.
    for (int i = 0; i < entries; ++i)
        writer.Add("Folder" + std::to_string(i % folders) + "\\Entry" + std::to_string(i) + ".u",
                   std::string(64 + i % 200, 'x'));
    return writer.Build();
}

// Times `work` on archives of 10,000 and 100,000 entries in 50 entries a
// folder, and prints how the cost per entry grows.
void MeasureGrowth(const std::string& folder, const char* title, double limit,
                   const std::function<void(const std::string&)>& work) {
    std::printf("%s (best of 5)\n", title);
    double seconds[2] = {};
    const int sizes[2] = {10000, 100000};
    for (int i = 0; i < 2; ++i) {
        const std::string path = folder + "/growth" + std::to_string(sizes[i]) + ".umod";
        // The name depends on the size alone, so a later section in the same folder reuses the
        // archive an earlier one wrote. A section that needs other contents has to use another
        // name.
        if (!fs::exists(path)) WriteBytes(path, ArchiveIn(sizes[i], sizes[i] / 50));
        seconds[i] = BestOf(5, [&] { work(path); });
        std::printf("  %6d entries in %4d folders: %8.2f ms, %6.0f ns per entry\n", sizes[i], sizes[i] / 50,
                    seconds[i] * 1e3, seconds[i] / sizes[i] * 1e9);
    }
    // Ten times the entries should cost ten times the time; 20 ms against 240 ms is a growth of
    // 12, the limit both callers pass. Work that is quadratic in the entries would come near 100.
    const double growth = seconds[1] / seconds[0];
    std::printf("  100,000 entries / 10,000 entries: %.2f (goal: at most %.0f; linear: 10)\n\n", growth, limit);
    ReportGoal(Printed("%s, 100,000 entries against 10,000: %.2fx", title, growth), Printed("at most %.0fx", limit),
               growth <= limit);
}

void BenchOpen(const std::string& folder) {
    MeasureGrowth(folder, "Opening archives", 12, [](const std::string& path) {
        TUMOD archive;
        archive.Open(path);
    });
}

void BenchTree(const std::string& folder) {
    MeasureGrowth(folder, "Opening and showing an archive: open, entry names and folder tree", 12,
                  [](const std::string& path) {
                      TUMOD archive;
                      archive.Open(path);
                      TFolderTree tree;
                      tree.BuildFolderTree("tree.umod", EntryNames(archive));
                  });
}

// Bytes the program has taken from the heap, freed blocks not counted.
size_t HeapInUse() {
    const struct mallinfo2 info = ::mallinfo2();
    // Large blocks that malloc maps on their own are counted in hblkhd and not in uordblks, so a
    // big vector would be missing from the first figure alone.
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
        // Taken before the archive is opened, so the difference covers the reader, the names and
        // the tree together. All three must still be alive at the second reading, and the closing
        // brace then frees them before the windows are measured.
        const size_t before = HeapInUse();
        TUMOD archive;
        archive.Open(path);
        const auto names = EntryNames(archive);
        TFolderTree tree;
        tree.BuildFolderTree("million.umod", names);
        const double perEntry = static_cast<double>(HeapInUse() - before) / kEntries;
        std::printf("  reader, entry names and folder tree hold %.0f bytes per entry (goal: at most 120)\n",
                    perEntry);
        ReportGoal(Printed("a million entries: reader, names and tree hold %.0f bytes an entry", perEntry),
                   "at most 120 bytes", perEntry <= 120);
    }
    // Points the program at the benchmark's folder, where main wrote Tarnwick.ini, before a
    // context or window exists; it is set back to the empty string after the runs.
    SetProgramFolder(folder);
    double best = 1e9;
    for (int run = 0; run < 3; ++run) {
        // A new context and window for each run, so that no run finds the archive already loaded
        // by the one before.
        TProgramContext context;
        TfrmMain window(context);
        window.show();
        // Lets the first showing of the empty window finish here, outside the measured time.
        QApplication::processEvents();
        // repaint draws at once, where update would only queue the drawing until after the clock
        // had stopped.
        best = std::min(best, SecondsOf([&] {
                            window.OpenUMod(path);
                            window.repaint();
                        }));
    }
    std::printf("  opened and drawn in the main window: %.0f ms (best of 3; goal: at most 1000)\n\n", best * 1e3);
    ReportGoal(Printed("a million entries opened and drawn in the main window: %.0f ms", best * 1e3),
               "at most 1000 ms", best <= 1.0);
    SetProgramFolder("");
    fs::remove(path);
}

// The 1 GiB archive is written in pieces, so the benchmark itself stays small.
void WriteBigArchive(const std::string& path) {
    std::ofstream file(path, std::ios::binary);
    std::vector<char> block(1 << 20);
    for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 31);
    // The entry's size is a whole number of blocks, 1024 of 1 MiB, so the loop writes exactly
    // kBigEntry bytes and the directory starts at that offset.
    for (int64_t written = 0; written < kBigEntry; written += static_cast<int64_t>(block.size()))
        file.write(block.data(), static_cast<std::streamsize>(block.size()));
    const std::string name = "Music\\Big.ogg";
    // One entry, its name counted with the closing zero byte (13 + 1 = 14), at offset 0 and
    // kBigEntry bytes long. The offset of 0 is what lets dd copy the same bytes from the start of
    // the file.
    const std::string directory = IndexBytes(1) + IndexBytes(static_cast<int32_t>(name.size() + 1)) + name + '\0' +
                                  UInt32Bytes(0) + UInt32Bytes(static_cast<uint32_t>(kBigEntry)) + UInt32Bytes(0);
    file << directory;
    file << TrailerBytes(UMOD_MAGIC, static_cast<int32_t>(kBigEntry),
                         static_cast<int32_t>(kBigEntry + directory.size() + 20), 1);
}

// Finds the line that begins with `field`, colon included, and reads the number after it; stol
// skips the blanks before the digits and stops at the unit. Returns -1 when no line matches.
long StatusKiB(const char* field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::string(field).size()));
    return -1;
}

bool ResetPeakMemory() {
    std::ofstream clear("/proc/self/clear_refs");
    // Writing 5 makes Linux set the peak, VmHWM, back to the present resident size. The flush
    // below forces the write out, so a refusal by the system shows in the stream's state.
    clear << "5";
    return static_cast<bool>(clear.flush());
}

// The entry against dd copying the same bytes through a buffer of the same
// size; the copies are removed before their dirty pages are written back.
void BenchBigEntry(const std::string& folder) {
    const std::string archivePath = folder + "/big.umod";
    std::printf("Extracting one 1 GiB entry against dd bs=60k (%d rounds in turns, medians; data in the page cache)\n",
                kRounds);
    WriteBigArchive(archivePath);
    TUMOD archive;
    archive.Open(archivePath);
    const std::string copyTarget = folder + "/copy.bin", extractTarget = folder + "/extract.bin";
    // With count_bytes the count is in bytes, so dd stops at the end of the entry and leaves out
    // the directory behind it. 1 GiB is no multiple of 60 KiB: after 17476 full blocks a last one
    // of 16384 bytes remains.
    const std::vector<std::string> dd = {"dd", "if=" + archivePath, "of=" + copyTarget, "bs=60k",
                                         "count=" + std::to_string(kBigEntry), "iflag=count_bytes", "status=none"};
    TSamples ours, peer;
    for (int round = 0; round < kRounds; ++round) {
        const auto runOurs = [&] {
            ours.Add(CostOf([&] { archive.ExtractFile(0, extractTarget); }));
            fs::remove(extractTarget);
        };
        const auto runPeer = [&] {
            peer.Add(RunPeer(dd));
            fs::remove(copyTarget);
        };
        // Swaps the order from round to round, ExtractFile first in rounds 0, 2 and 4, so that
        // neither side always runs in the wake of the other.
        if (round % 2 == 0) runOurs(), runPeer(); else runPeer(), runOurs();
    }
    const double mib = static_cast<double>(kBigEntry) / (1 << 20);
    std::printf("  dd:          %7.0f MiB/s, %5.2f s CPU\n", mib / peer.Wall(), peer.Cpu());
    std::printf("  ExtractFile: %7.0f MiB/s, %5.2f s CPU\n", mib / ours.Wall(), ours.Cpu());
    const double ratio = ours.Wall() / peer.Wall(), cpu = ours.Cpu() / peer.Cpu();
    std::printf("  ExtractFile / dd: %.2f, %.2f in CPU (goal: at most 1.1)\n\n", ratio, cpu);
    char measured[96];
    std::snprintf(measured, sizeof measured, "one 1 GiB entry: %.2fx dd (%.2fx in CPU)", ratio, cpu);
    ReportGoal(measured, "at most 1.1x dd", ratio <= 1.1);

    std::printf("Memory of the extraction\n");
    // Read before the peak is reset and the entry is extracted again, so what the reader already
    // holds is not charged to the extraction.
    const long baseline = StatusKiB("VmRSS:");
    if (!ResetPeakMemory()) {
        std::printf("  peak memory cannot be reset on this system\n");
    } else {
        archive.ExtractFile(0, extractTarget);
        const long peak = StatusKiB("VmHWM:");
        const double above = (peak - baseline) / 1024.0;
        std::printf("  baseline %ld KiB, peak %ld KiB: %.2f MiB above the baseline (goal: below 16)\n", baseline,
                    peak, above);
        ReportGoal(Printed("extracting a 1 GiB entry: %.2f MiB of memory above the baseline", above),
                   "below 16 MiB", above < 16);
    }
    fs::remove(extractTarget);
    fs::remove(archivePath);
}

void BenchList(const std::string& folder) {
    std::printf("Listing one folder of the archive (best of 3)\n");
    for (int files : {2000, 20000}) {
        const std::string path = folder + "/list" + std::to_string(files) + ".umod";
        // With a single folder, i % 1 puts all the entries in Folder0, the one that is listed
        // below.
        WriteBytes(path, ArchiveIn(files, 1));
        TUMOD archive;
        archive.Open(path);
        const std::vector<std::string_view> names = EntryNames(archive);
        TFileList list;
        // Opening the archive and collecting its names stay outside the clock. The same list is
        // filled again in each of the three runs, so the later ones also replace a listing.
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
        // The size in the name keeps these files apart from the Tarnwick.ini that main wrote for
        // the window sections.
        const std::string path = folder + "/Tarnwick" + std::to_string(sizes[i]) + ".ini";
        std::string text = "[PathMRU]\r\nNumMRU=2000000000\r\n";
        for (int n = 0; n < sizes[i]; ++n)
            text += "MRU" + std::to_string(n) + "=/games/folder" + std::to_string(n) + "\r\n";
        WriteBytes(path, text);
        seconds[i] = BestOf(3, [&] {
            // Built inside the measured work, so the time covers parsing the file as well as
            // looking up the keys.
            const TProfileFile settings(path);
            // The loop makes as many lookups as this returns; a count taken straight from NumMRU
            // would mean two thousand million of them for 10,000 keys.
            const int count = settings.ReadListCount("PathMRU", "NumMRU", "MRU");
            for (int n = 0; n < count; ++n) settings.ReadString("PathMRU", "MRU" + std::to_string(n));
        });
        std::printf("  %6d keys: %8.2f ms\n", sizes[i], seconds[i] * 1e3);
    }
    const double growth = seconds[1] / seconds[0];
    std::printf("  100,000 keys / 10,000 keys: %.2f (goal: at most 20; linear: 10, quadratic: 100)\n\n", growth);
    ReportGoal(Printed("a settings file of 100,000 numbered keys against 10,000: %.2fx", growth), "at most 20x",
               growth <= 20);
}

// Writes what was written so far to the disk, so that one run's write-back
// does not fall into the next.
std::string FileSystemName(const std::string& folder) {
    struct statfs info {};
    // The name is used only in the printed lines and the goal's text, so a failed call or another
    // file system simply gives "disk".
    if (::statfs(folder.c_str(), &info) != 0) return "disk";
    switch (info.f_type) {
        case 0xEF53: return "ext4";
        case 0x01021994: return "tmpfs";
        case 0x58465342: return "xfs";
        case 0x9123683E: return "btrfs";
        default: return "disk";
    }
}

// syncfs writes out the whole file system that holds the folder, so any folder on it will do. If
// the folder cannot be opened, the function returns and the run goes ahead without the write-back.
void SyncFolder(const std::string& folder) {
    const int handle = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (handle < 0) return;
    ::syncfs(handle);
    ::close(handle);
}

// A missing folder is no error to remove_all, so this serves the first round as well as the later
// ones; tar -C also needs the folder to exist.
void EmptyFolder(const std::string& folder) {
    fs::remove_all(folder);
    fs::create_directories(folder);
}

constexpr int kSmallFiles = 20000;
constexpr int kSmallFolders = 200;

// Files of 1 to 8 KiB, spread over the folders in turn.
std::string SmallFilesArchive() {
    TUmodWriter writer;
    for (int i = 0; i < kSmallFiles; ++i) {
        // The remainder lies between 0 and 7168, so sizes run from 1024 to 8192 bytes, mixed along
        // the archive: entry 0 has 1024, and entry 1 has 1024 + 7919 % 7169 = 1774.
        const size_t size = 1024 + static_cast<size_t>(i) * 7919 % (7 * 1024 + 1);
        std::string data(size, '\0');
        // Adding the entry's number shifts the pattern, so that neighbouring files differ in
        // content.
        for (size_t b = 0; b < size; ++b) data[b] = static_cast<char>(b * 131 + static_cast<size_t>(i));
        writer.Add("Folder" + std::to_string(i % kSmallFolders) + "\\Entry" + std::to_string(i) + ".u", data);
    }
    return writer.Build();
}

// The small files extracted into an empty folder and over an extraction
// before, against tar -xf of the same files in the same order; the runs
// take turns, and each starts with the disk written.
void BenchSmallFiles(const std::string& folder, const std::string& fileSystem) {
    std::printf("Extracting %d files of 1-8 KiB in %d folders on %s against tar -xf (%d rounds in turns, medians)\n",
                kSmallFiles, kSmallFolders, fileSystem.c_str(), kRounds);
    const std::string archivePath = folder + "/small.umod", tarPath = folder + "/small.tar";
    const std::string ours = folder + "/ours", peer = folder + "/tar";
    WriteBytes(archivePath, SmallFilesArchive());
    TUMOD archive;
    archive.Open(archivePath);
    TExtractRequest request;
    const std::vector<std::string_view> names = EntryNames(archive);
    request.EntryNames.assign(names.begin(), names.end());
    request.Destination = ours;
    TSilentExtractHost host;

    // This first extraction is not measured: it supplies the files that the tar archive is made
    // from, so both sides write the same contents.
    EmptyFolder(ours);
    ExtractFiles(request, archive, host);
    std::string list;
    // The list follows the order of the archive's entries, and tar stores the files in the order
    // of its list. The names are relative to the folder given with -C.
    for (std::string name : request.EntryNames) list += ToNativePath(name) + "\n";
    WriteBytes(folder + "/small.list", list);
    RunPeer({"tar", "-cf", tarPath, "-C", ours, "--no-recursion", "-T", folder + "/small.list"});
    const std::vector<std::string> untar = {"tar", "-xf", tarPath, "-C", peer};

    TSamples fresh[2], replaced[2];  // [0] ours, [1] tar
    for (int round = 0; round < kRounds; ++round) {
        for (int turn = 0; turn < 2; ++turn) {
            // Tarnwick goes first in even rounds and tar in odd ones; turn 0 of round 1 gives (0 +
            // 1) % 2 = 1, which is tar.
            const bool isOurs = (turn + round) % 2 == 0;
            EmptyFolder(isOurs ? ours : peer);
            // Emptying the folder leaves changes to be written back, as the run before did;
            // syncing here keeps both out of the measured time.
            SyncFolder(folder);
            const auto run = [&] {
                return isOurs ? CostOf([&] { ExtractFiles(request, archive, host); }) : RunPeer(untar);
            };
            fresh[isOurs ? 0 : 1].Add(run());
            // The files just extracted stay in place, so the second run replaces every one of
            // them. Syncing first keeps their write-back from being charged to it.
            SyncFolder(folder);
            replaced[isOurs ? 0 : 1].Add(run());
        }
    }
    // Prints one pair of samples, ours at index 0 and tar at index 1, and reports it. The goal is
    // judged on wall-clock time alone; the CPU ratio is given for information.
    const auto print = [&](const char* what, const TSamples (&samples)[2], double goal) {
        const double wall = samples[0].Wall() / samples[1].Wall(), cpu = samples[0].Cpu() / samples[1].Cpu();
        std::printf("  %-22s Tarnwick %6.0f ms (%4.0f ms CPU), tar %6.0f ms (%4.0f ms CPU): %.2fx tar, %.2fx in CPU "
                    "(goal: at most %.1f)\n",
                    what, samples[0].Wall() * 1e3, samples[0].Cpu() * 1e3, samples[1].Wall() * 1e3,
                    samples[1].Cpu() * 1e3, wall, cpu, goal);
        char measured[160];
        std::snprintf(measured, sizeof measured, "%d small files, %s, %s: %.2fx tar (%.2fx in CPU)", kSmallFiles, what,
                      fileSystem.c_str(), wall, cpu);
        char goalText[32];
        std::snprintf(goalText, sizeof goalText, "at most %.1fx tar", goal);
        ReportGoal(measured, goalText, wall <= goal);
    };
    print("empty destination", fresh, 0.9);
    print("every file replaced", replaced, 1.0);
    std::printf("\n");
    fs::remove_all(ours);
    fs::remove_all(peer);
    fs::remove(archivePath);
    fs::remove(tarPath);
}

// A press and a release of the left button on a node of the folder tree,
// as the user lists a folder.
void ClickNode(QTreeWidget* tree, QTreeWidgetItem* node) {
    // The rectangle is in the viewport's coordinates, which is why the events go to the viewport
    // and not to the tree itself. The node has to be visible, its parents expanded, or there is no
    // rectangle to click in.
    const QPointF at = tree->visualItemRect(node).center();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, at, tree->viewport()->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        // sendEvent returns after the event has been handled, so work done directly in the click's
        // handlers falls inside the caller's measurement.
        QApplication::sendEvent(tree->viewport(), &event);
    }
}

// A folder of 200,000 files listed in the main window and drawn: the time
// from the click on its node, and what the listing holds a row.
void BenchFileList(const std::string& folder) {
    constexpr int kFiles = 200000;
    std::printf("A folder of %d files shown in the file list (%d rounds, medians)\n", kFiles, kRounds);
    const std::string path = folder + "/list200000.umod";
    TUmodWriter writer;
    // 7919 and 200,000 share no factor, so i * 7919 % kFiles gives each number from 0 to 199,999
    // once, out of order: files 0, 1 and 26 are Entry0, Entry7919 and Entry5894. The largest
    // product, about 1.58 thousand million, still fits an int.
    for (int i = 0; i < kFiles; ++i) writer.Add("Files\\Entry" + std::to_string(i * 7919 % kFiles) + ".u", "x");
    // A file outside the folder gives the root a listing of its own, which the rounds below switch
    // to between measurements.
    writer.Add("Readme.txt", "r");
    WriteBytes(path, writer.Build());
    SetProgramFolder(folder);
    TProgramContext context;
    TfrmMain window(context);
    window.show();
    QApplication::processEvents();
    window.OpenUMod(path);
    QTreeWidgetItem* root = window.FolderTree->topLevelItem(0);
    // "Files" is the archive's only folder, hence the root's first child.
    QTreeWidgetItem* files = root->child(0);
    std::vector<double> cpu, wall;
    double bytesPerRow = 0;
    for (int round = 0; round < kRounds; ++round) {
        ClickNode(window.FolderTree, root);  // lists the one file at the top
        QApplication::processEvents();
        ::malloc_trim(0);
        // Taken while the one-file listing is shown, so the difference is what the large listing
        // adds. The figure is overwritten each round, and the last round's is reported.
        const size_t before = HeapInUse();
        // Covers the click and the drawing of the list; the return to the root and its pending
        // events were dealt with above.
        const TCost cost = CostOf([&] {
            ClickNode(window.FolderTree, files);
            window.FileList->repaint();
        });
        bytesPerRow = static_cast<double>(HeapInUse() - before) / kFiles;
        cpu.push_back(cost.Cpu);
        wall.push_back(cost.Wall);
    }
    std::printf("  listed and drawn: %.0f ms, %.0f ms CPU (goal: at most 300)\n", Median(wall) * 1e3,
                Median(cpu) * 1e3);
    std::printf("  held: %.0f bytes a row (goal: at most 150)\n\n", bytesPerRow);
    char measured[128];
    std::snprintf(measured, sizeof measured, "a folder of %d files in the file list: %.2f s CPU, %.0f bytes a row",
                  kFiles, Median(cpu), bytesPerRow);
    // Both limits must hold, and the time compared is the CPU median, not the wall-clock one.
    ReportGoal(measured, "at most 0.3 s and 150 bytes a row", Median(cpu) <= 0.3 && bytesPerRow <= 150);
    SetProgramFolder("");
    fs::remove(path);
}

}  // namespace

// With names of sections as arguments, only those run.
int main(int argc, char** argv) {
    std::string pattern = (fs::temp_directory_path() / "tarnwick-bench-XXXXXX").string();
    // mkdtemp replaces the six X in place, so from here on `pattern` is the path of the new
    // folder.
    if (!::mkdtemp(pattern.data())) return 1;
    std::string memory = "/dev/shm/tarnwick-bench-XXXXXX";
    // The folder in memory is optional: without it the "tmpfs" section does nothing and the others
    // run as usual.
    const bool hasMemoryFolder = ::mkdtemp(memory.data()) != nullptr;
    const std::vector<std::string> wanted(argv + 1, argv + argc);
    // Has to be set before the application object is made, because Qt picks its platform there;
    // with it the window sections need no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Shows Qt the program's name only, so section names are not taken for arguments of its own.
    int qtArgc = 1;
    TApplication application(qtArgc, argv);
    WriteBytes(pattern + "/Tarnwick.ini",
               "[Main]\r\nbNoManifest=False\r\nbLogFile=False\r\nHWndSize=800,600\r\nHWndPos=0,0\r\n"
               "StdExtract=False\r\nShell=False\r\n[ViewableFiles]\r\nNumFileExt=1\r\nFileExt0=txt\r\n");

    const std::pair<const char*, std::function<void()>> sections[] = {
        {"open", [&] { BenchOpen(pattern); }},
        {"tree", [&] { BenchTree(pattern); }},
        {"million", [&] { BenchMillionEntries(pattern); }},
        {"list", [&] { BenchList(pattern); }},
        {"filelist", [&] { BenchFileList(pattern); }},
        {"settings", [&] { BenchSettings(pattern); }},
        {"tmpfs", [&] { if (hasMemoryFolder) BenchSmallFiles(memory, "tmpfs"); }},
        {"disk", [&] { BenchSmallFiles(pattern, FileSystemName(pattern)); }},
        {"big", [&] { BenchBigEntry(pattern); }},
        {"preview", [&] { BenchPreview(pattern); }},
        {"registry", [&] { BenchRegistry(pattern); }},
        {"checksum", [&] { BenchChecksum(pattern); }},
        {"sound", [&] { BenchSound(pattern); }},
        {"native", [&] { BenchNativeInstall(pattern); }},
    };
    const auto known = [&](const std::string& name) {
        return std::any_of(std::begin(sections), std::end(sections),
                           [&](const auto& section) { return name == section.first; });
    };
    // Names are checked before any section runs, so one misspelt name stops the whole call at once
    // and not after minutes of measuring.
    const auto unknown = std::find_if_not(wanted.begin(), wanted.end(), known);
    if (unknown != wanted.end()) {
        std::string names;
        for (const auto& section : sections) names += std::string(names.empty() ? "" : ", ") + section.first;
        std::fprintf(stderr, "tarnwick-bench: there is no section \"%s\"; the sections are %s.\n", unknown->c_str(),
                     names.c_str());
    }
    // Sections run in the table's order, whatever order the arguments have, and a name given twice
    // still runs its section once. Without arguments they all run.
    for (const auto& [name, run] : sections)
        if (unknown == wanted.end() && (wanted.empty() || std::find(wanted.begin(), wanted.end(), name) != wanted.end()))
            run();
    // With an unknown name PrintGoals is not called, as there is nothing to report; the folders
    // are still removed below. The exit code is 2 for an unknown name, 1 for a missed goal or a
    // temporary folder that could not be made, and 0 otherwise.
    const bool allMet = unknown == wanted.end() && PrintGoals();
    fs::remove_all(pattern);
    if (hasMemoryFolder) fs::remove_all(memory);
    if (unknown != wanted.end()) return 2;
    return allMet ? 0 : 1;
}
