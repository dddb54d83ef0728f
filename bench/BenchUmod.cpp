// Prints how fast archives open and extract, and how much memory an
// extraction takes. Not a test: it prints figures and judges nothing.
#include "fixtures/UmodWriter.h"
#include "umod/ut_umods.h"

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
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

double BestOf(int runs, const std::function<void()>& work) {
    double best = 1e9;
    for (int i = 0; i < runs; ++i) best = std::min(best, SecondsOf(work));
    return best;
}

std::string ArchiveOf(int entries) {
    TUmodWriter writer;
    for (int i = 0; i < entries; ++i)
        writer.Add("Folder" + std::to_string(i % 2000) + "\\Entry" + std::to_string(i) + ".u", "0123456789abcdef");
    return writer.Build();
}

void BenchOpen(const std::string& folder) {
    std::printf("Opening archives (best of 5)\n");
    double perEntry[2] = {};
    const int sizes[2] = {10000, 100000};
    for (int i = 0; i < 2; ++i) {
        const std::string path = folder + "/open" + std::to_string(sizes[i]) + ".umod";
        WriteBytes(path, ArchiveOf(sizes[i]));
        const double seconds = BestOf(5, [&] {
            TUMOD archive;
            archive.Open(path);
        });
        perEntry[i] = seconds / sizes[i];
        std::printf("  %6d entries: %8.2f ms, %6.0f ns per entry\n", sizes[i], seconds * 1e3, perEntry[i] * 1e9);
    }
    std::printf("  100,000-entry open / 10,000-entry open: %.2f (target: at most 12)\n\n",
                perEntry[1] * sizes[1] / (perEntry[0] * sizes[0]));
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

}  // namespace

int main() {
    std::string pattern = (fs::temp_directory_path() / "tarnwick-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return 1;
    BenchOpen(pattern);
    BenchBigEntry(pattern);
    fs::remove_all(pattern);
    return 0;
}
