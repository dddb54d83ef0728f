// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The program's writes under a failing disk (the fault shim, loaded into the
// real programs) and under SIGKILL: an existing file keeps its old content or
// gets the whole new one, a new file is absent or complete, and a failure is
// reported with the file named.
#include "TestHelpers.h"
#include "fixtures/SoundFileWriter.h"
#include "fixtures/UmodWriter.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using ::testing::HasSubstr;

extern char** environ;

namespace {

const std::string kCli = TARNWICK_BUILD_DIR "/tarnwick-cli";
const std::string kWriter = TARNWICK_FAULT_WRITER;
const std::string kShim = TARNWICK_FAULT_SHIM;
const std::string kLogName = "TarnwickLog.twlog";

struct TFault {
    std::string Setting;  // the shim's variable, empty for none
    long long Value = 0;
    std::string Error = "ENOSPC";
    std::vector<std::string> Environment = {};  // further settings of the shim, NAME=VALUE
};

std::string Described(const TFault& fault) {
    return fault.Setting + "=" + std::to_string(fault.Value) + " " + fault.Error;
}

struct TOutcome {
    int Status;  // the exit status, or -1 when killed
    std::string Err;
};

// Starts a program with the shim loaded, its standard error on `errPipe` and
// its standard output into `outputFile`, or discarded.
pid_t Start(const std::vector<std::string>& command, const TFault& fault, int errPipe, const std::string& outputFile) {
    std::vector<std::string> environment;
    for (char** variable = environ; *variable; ++variable) environment.emplace_back(*variable);
    environment.push_back("LD_PRELOAD=" + kShim);
    if (!fault.Setting.empty()) {
        environment.push_back(fault.Setting + "=" + std::to_string(fault.Value));
        environment.push_back("TARNWICK_FAULT_ERROR=" + fault.Error);
    }
    environment.insert(environment.end(), fault.Environment.begin(), fault.Environment.end());
    std::vector<char*> arguments, variables;
    for (const std::string& argument : command) arguments.push_back(const_cast<char*>(argument.c_str()));
    for (const std::string& variable : environment) variables.push_back(const_cast<char*>(variable.c_str()));
    arguments.push_back(nullptr);
    variables.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(errPipe, STDERR_FILENO);
        ::close(STDOUT_FILENO);
        // Standard output stays taken, so that no file the program opens gets its number.
        const char* output = outputFile.empty() ? "/dev/null" : outputFile.c_str();
        if (::open(output, O_WRONLY | O_CREAT | O_TRUNC, 0644) != STDOUT_FILENO) ::_exit(126);
        ::execve(arguments[0], arguments.data(), variables.data());
        ::_exit(127);
    }
    return child;
}

// Waits for the child while reading its standard error; `killAfter` sends
// SIGKILL first.
TOutcome Finish(pid_t child, int readEnd, std::optional<std::chrono::microseconds> killAfter = {}) {
    if (killAfter) {
        std::this_thread::sleep_for(*killAfter);
        ::kill(child, SIGKILL);
    }
    std::string err;
    char buffer[4096];
    ssize_t got;
    while ((got = ::read(readEnd, buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR))
        if (got > 0) err.append(buffer, static_cast<size_t>(got));
    ::close(readEnd);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, err};
}

TOutcome RunProgram(const std::vector<std::string>& command, const TFault& fault,
                    std::optional<std::chrono::microseconds> killAfter = {}, const std::string& outputFile = "") {
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    const pid_t child = Start(command, fault, pipeEnds[1], outputFile);
    ::close(pipeEnds[1]);
    return Finish(child, pipeEnds[0], killAfter);
}

std::string Pattern(size_t size, char seed) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(seed + i * 7 % 251);
    return bytes;
}

// The files a run writes, with what each held before (nothing for a new
// one) and what it should hold after.
class TTargets {
public:
    void Add(const std::string& path, std::optional<std::string> old, std::string expected) {
        FFiles[path] = {std::move(old), std::move(expected)};
    }
    void Prepare() const {
        for (const auto& [path, file] : FFiles) {
            fs::create_directories(fs::path(path).parent_path());
            if (file.Old)
                WriteBytes(path, *file.Old);
            else
                fs::remove(path);
        }
    }
    bool IsNew(const std::string& path) const {
        return PathExists(path) && ReadBytes(path) == FFiles.at(path).New;
    }

    // Every file old or new; a failed run says so and names a file it did
    // not write; a run that succeeded wrote them all.
    void Check(const TOutcome& outcome, const std::string& context) const {
        SCOPED_TRACE(context + "\n" + outcome.Err);
        bool allNew = true;
        for (const auto& [path, file] : FFiles) {
            const bool isNew = IsNew(path);
            allNew = allNew && isNew;
            if (file.Old)
                EXPECT_TRUE(isNew || ReadBytes(path) == *file.Old) << path << " is neither old nor new";
            else
                EXPECT_TRUE(isNew || !PathExists(path)) << path << " is incomplete";
        }
        if (outcome.Status == 0) {
            EXPECT_TRUE(allNew) << "success reported, but not every file was written";
            return;
        }
        if (outcome.Status < 0) return;
        const bool namesUnwritten = std::any_of(FFiles.begin(), FFiles.end(), [&](const auto& entry) {
            return !IsNew(entry.first) && outcome.Err.find("\"" + entry.first + "\"") != std::string::npos;
        });
        EXPECT_TRUE(namesUnwritten) << "the message names no file that was left unwritten";
    }

    // Nothing in the folder but the files, and the temporaries of a killed
    // run where `killed`.
    void CheckNoStrayFiles(const std::string& folder, bool killed) const {
        for (const auto& item : fs::recursive_directory_iterator(folder)) {
            if (!item.is_regular_file() || FFiles.count(item.path().string())) continue;
            const std::string name = item.path().filename().string();
            const bool temporary = name.starts_with(".tarnwick-") && name.ends_with(".tmp");
            EXPECT_TRUE(killed && temporary) << "stray file " << item.path();
        }
    }

private:
    struct TFile {
        std::optional<std::string> Old;
        std::string New;
    };
    std::map<std::string, TFile> FFiles;
};

// An archive of a few entries extracted into a folder where two of them and
// the deinstallation log exist already.
class ExtractionFaults : public ::testing::Test {
protected:
    void SetUp() override {
        const std::vector<std::pair<std::string, std::string>> entries = {
            {"System\\Small.int", Pattern(300, 'a')},
            {"Maps\\Big.unr", Pattern(100000, 'b')},
            {"Help\\ReadMe.txt", Pattern(5000, 'c')},
            {"Textures\\Walls.utx", Pattern(40000, 'd')},
        };
        TUmodWriter writer;
        const std::string oldLog = "File=(Old.umod,Maps\\Old.unr," + FDest + ")\r\n";
        std::string newLog = oldLog;
        for (size_t i = 0; i < entries.size(); ++i) {
            const auto& [name, data] = entries[i];
            writer.Add(name, data);
            std::string native = name;
            std::replace(native.begin(), native.end(), '\\', '/');
            const bool exists = i % 2 == 0;
            FTargets.Add(FDest + "/" + native, exists ? std::optional(Pattern(700 * (i + 1), 'z')) : std::nullopt,
                         data);
            FBytes += data.size();
            FBoundaries.push_back(FBytes);
            newLog += "File=(Pack.umod," + name + "," + FDest + ")\r\n";
        }
        FTargets.Add(FDest + "/" + kLogName, oldLog, newLog);
        writer.Save(FArchive);
    }

    TOutcome Extract(const TFault& fault) {
        FTargets.Prepare();
        return RunProgram({kCli, "extract", "--log", "--quiet", FArchive, FDest}, fault);
    }

    TTestFolder FFolder;
    const std::string FArchive = FFolder / "Pack.umod";
    const std::string FDest = FFolder / "Game";
    TTargets FTargets;
    size_t FBytes = 0;
    std::vector<size_t> FBoundaries;  // the bytes written when each entry is complete
};

TEST_F(ExtractionFaults, AFullDiskLeavesEveryFileOldOrNewAndNamesTheFile) {
    std::vector<long long> limits = {0, 1};
    for (size_t boundary : FBoundaries)
        limits.insert(limits.end(), {static_cast<long long>(boundary) - 1, static_cast<long long>(boundary)});
    for (size_t n = 4096; n < FBytes + 1000; n += 9973) limits.push_back(static_cast<long long>(n));
    for (size_t i = 0; i < limits.size(); ++i) {
        const TFault fault{"TARNWICK_FAULT_WRITE_BYTES", limits[i], i % 2 ? "EIO" : "ENOSPC"};
        const TOutcome outcome = Extract(fault);
        FTargets.Check(outcome, Described(fault));
        FTargets.CheckNoStrayFiles(FDest, false);
        if (limits[i] < static_cast<long long>(FBytes)) {
            EXPECT_NE(outcome.Status, 0) << Described(fault);
        }
    }
}

TEST_F(ExtractionFaults, AFailedSyncOrRenameLeavesEveryFileOldOrNewAndNamesTheFile) {
    for (const char* setting : {"TARNWICK_FAULT_FSYNC", "TARNWICK_FAULT_RENAME"}) {
        int failed = 0;
        for (long long k = 1; k <= 8; ++k) {
            const TFault fault{setting, k, k % 2 ? "EIO" : "ENOSPC"};
            const TOutcome outcome = Extract(fault);
            FTargets.Check(outcome, Described(fault));
            FTargets.CheckNoStrayFiles(FDest, false);
            failed += outcome.Status != 0;
        }
        // The log is synced, and every entry is named at least once (the log
        // is appended to, never renamed).
        EXPECT_GE(failed, setting == std::string("TARNWICK_FAULT_FSYNC") ? 1 : 4) << setting;
    }
}

// The settings file and the preview's saved text, each written whole by the
// program's own functions.
class SavedFileFaults : public ::testing::TestWithParam<bool> {
protected:
    void CheckUnderFaults(const std::vector<std::string>& command, TTargets& targets, size_t bytes) {
        std::vector<TFault> faults;
        for (size_t n = 0; n < bytes; n += std::max<size_t>(1, bytes / 12))
            faults.push_back({"TARNWICK_FAULT_WRITE_BYTES", static_cast<long long>(n), n % 2 ? "EIO" : "ENOSPC"});
        faults.push_back({"TARNWICK_FAULT_WRITE_BYTES", static_cast<long long>(bytes) - 1});
        faults.push_back({"TARNWICK_FAULT_FSYNC", 1, "EIO"});
        faults.push_back({"TARNWICK_FAULT_RENAME", 1});
        for (const TFault& fault : faults) {
            targets.Prepare();
            const TOutcome outcome = RunProgram(command, fault);
            targets.Check(outcome, Described(fault));
            targets.CheckNoStrayFiles(FFolder.Path(), false);
            // Each fault here falls on the one write, sync or rename of the file.
            EXPECT_NE(outcome.Status, 0) << Described(fault);
        }
    }
    bool Exists() const { return GetParam(); }

    TTestFolder FFolder;
};

TEST_P(SavedFileFaults, SettingsFileIsOldOrNew) {
    const std::string path = FFolder / "Tarnwick.ini";
    const std::string value(20000, 'v');
    const std::string old = "[Main]\r\nDestPath=/old\r\nLanguage=English\r\n";
    const std::string updated = Exists() ? "[Main]\r\nDestPath=" + value + "\r\nLanguage=English\r\n"
                                         : "[Main]\r\nDestPath=" + value + "\r\n";
    TTargets targets;
    targets.Add(path, Exists() ? std::optional(old) : std::nullopt, updated);
    CheckUnderFaults({kWriter, "settings", path, "Main", "DestPath", value}, targets, updated.size());
}

// The options dialog's OK and the main window's close each change the
// settings in one save, whatever they change: the file holds all of the old
// settings or all of the new, never a part (Game0= without [UModDefs]).
// Every writer locks the file's lock file, which is never written.
const std::string kOldSettings =
    "[Main]\r\nLanguage=English\r\nDestPath=/old\r\n[PathMRU]\r\nNumMRU=1\r\nMRU0=/old\r\n"
    "[InstalledGames]\r\nNumGames=1\r\nGame0=Old|/old\r\n[UModDefs]\r\nNumDefs=1\r\nDef0=Old|\r\n";
const std::string kNewDefsAndGames =
    "[UModDefs]\r\nNumDefs=3\r\nDef0=|*.umod;*.ut2mod\r\nDef1=Unreal module|*.umod\r\n"
    "Def2=UT2004 module|*.ut2mod\r\n\r\n[InstalledGames]\r\nNumGames=2\r\nGame0=Unreal|/games/unreal\r\n"
    "Game1=UT2004|/games/ut2004\r\n";
const std::string kNewOptions =
    "StdExtract=True\r\nStdFolder=/std\r\nSplash=True\r\nbLogFile=True\r\nShell=False\r\nbNoManifest=True\r\n";
const std::string kNewWindow =
    "DestPath=/a\r\nbMaximized=False\r\nHWndPos=10,20\r\nHWndSize=800,600\r\nFolderView=250\r\n";

TEST_P(SavedFileFaults, OptionsAndWindowStateAreSavedWhole) {
    const std::string path = FFolder / "Tarnwick.ini";
    const std::pair<std::string, std::string> writes[] = {
        {"options", Exists() ? "[Main]\r\nLanguage=English\r\nDestPath=/old\r\n" + kNewOptions +
                                   "[PathMRU]\r\nNumMRU=1\r\nMRU0=/old\r\n\r\n" + kNewDefsAndGames
                             : kNewDefsAndGames + "\r\n[Main]\r\n" + kNewOptions},
        {"close", Exists() ? "[Main]\r\nLanguage=English\r\n" + kNewWindow +
                                 "[InstalledGames]\r\nNumGames=1\r\nGame0=Old|/old\r\n[UModDefs]\r\nNumDefs=1\r\n"
                                 "Def0=Old|\r\n\r\n[PathMRU]\r\nNumMRU=2\r\nMRU0=/a\r\nMRU1=/b\r\n"
                           : "[Main]\r\n" + kNewWindow + "\r\n[PathMRU]\r\nNumMRU=2\r\nMRU0=/a\r\nMRU1=/b\r\n"},
    };
    for (const auto& [command, updated] : writes) {
        SCOPED_TRACE(command);
        TTargets targets;
        targets.Add(path, Exists() ? std::optional(kOldSettings) : std::nullopt, updated);
        targets.Add(FFolder / ".Tarnwick.ini.lock", "", "");
        CheckUnderFaults({kWriter, command, FFolder.Path()}, targets, updated.size());
    }
}

TEST_P(SavedFileFaults, PreviewTextIsOldOrNew) {
    std::string text, saved;
    for (int line = 0; line < 3000; ++line) {
        text += "line " + std::to_string(line) + "\n";
        saved += "line " + std::to_string(line) + "\r\n";
    }
    TTargets targets;
    targets.Add(FFolder / "ReadMe.txt", Exists() ? std::optional<std::string>("old text\r\n") : std::nullopt, saved);
    CheckUnderFaults({kWriter, "preview", FFolder.Path(), "ReadMe.txt", text}, targets, saved.size());
}

INSTANTIATE_TEST_SUITE_P(ExistingOrNew, SavedFileFaults, ::testing::Bool());

// The tool's output redirected to a file on a full disk: output that was
// lost, also in the last block written at the exit, ends as an error.
TEST(CliOutputFaults, LostOutputIsReported) {
    TTestFolder folder;
    const std::string archive = folder / "Pack.umod", output = folder / "output";
    TUmodWriter().Add("Help\\ReadMe.txt", Pattern(20000, 'q')).Add("Tiny.txt", "tiny").Save(archive);
    const std::vector<std::vector<std::string>> commands = {
        {kCli, "cat", archive, "Help\\ReadMe.txt"}, {kCli, "cat", archive, "Tiny.txt"},
        {kCli, "list", archive}, {kCli, "info", "--json", archive}};
    for (const auto& command : commands) {
        ASSERT_EQ(RunProgram(command, {}, {}, output).Status, 0);
        const std::string whole = ReadBytes(output);
        for (size_t n : {size_t{0}, whole.size() / 2, whole.size() - 1, whole.size()}) {
            const TFault fault{"TARNWICK_FAULT_WRITE_BYTES", static_cast<long long>(n)};
            const TOutcome outcome = RunProgram(command, fault, {}, output);
            SCOPED_TRACE(command[1] + " " + command.back() + " " + Described(fault));
            if (n == whole.size()) {
                EXPECT_EQ(outcome.Status, 0);
                EXPECT_EQ(ReadBytes(output), whole);
            } else {
                EXPECT_EQ(outcome.Status, 1);
                EXPECT_THAT(outcome.Err, HasSubstr("Cannot write to standard output"));
            }
        }
    }
}

// The WAV file that render writes, new or over an older one.
TEST(RenderFaults, OutputIsOldOrNew) {
    TTestFolder folder;
    const std::string tone = folder / "tone.wav", output = folder / "out.wav";
    WriteSoundFile(tone, TSoundFileKind::Wav, 44100, 2, SineSamples(440, 0.25, 44100, 2, 20000));
    const std::vector<std::string> command = {kCli, "render", "--seconds", "0.25", tone, output};
    const TOutcome reference = RunProgram(command, {});
    ASSERT_EQ(reference.Status, 0) << reference.Err;
    const std::string rendered = ReadBytes(output);
    for (const bool exists : {false, true}) {
        TTargets targets;
        targets.Add(output, exists ? std::optional<std::string>("old") : std::nullopt, rendered);
        std::vector<TFault> faults = {{"TARNWICK_FAULT_RENAME", 1}};
        for (size_t n = 0; n < rendered.size(); n += rendered.size() / 6)
            faults.push_back({"TARNWICK_FAULT_WRITE_BYTES", static_cast<long long>(n), n % 2 ? "EIO" : "ENOSPC"});
        for (const TFault& fault : faults) {
            targets.Prepare();
            const TOutcome outcome = RunProgram(command, fault);
            targets.Check(outcome, Described(fault));
            EXPECT_NE(outcome.Status, 0) << Described(fault);
        }
    }
}

// A larger extraction killed at moments drawn from a fixed seed, within the
// time a whole run takes; a later run removes what the killed ones left.
TEST(KilledExtraction, LeavesEveryFileOldOrNew) {
    TTestFolder folder;
    const std::string archive = folder / "Large.umod", dest = folder / "Game";
    TUmodWriter writer;
    TTargets targets;
    for (int i = 0; i < 80; ++i) {
        const std::string name = "Folder" + std::to_string(i % 4) + "\\File" + std::to_string(i) + ".dat";
        const std::string data = Pattern(20000 + static_cast<size_t>(i) * 997, static_cast<char>('A' + i % 26));
        writer.Add(name, data);
        std::string native = name;
        std::replace(native.begin(), native.end(), '\\', '/');
        targets.Add(dest + "/" + native, i % 3 == 0 ? std::optional<std::string>("old " + name) : std::nullopt,
                    data);
    }
    writer.Save(archive);
    const std::vector<std::string> command = {kCli, "extract", "--quiet", archive, dest};

    targets.Prepare();
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(RunProgram(command, {}).Status, 0);
    const auto whole = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);

    std::mt19937 random(13);
    // A killed run starts faster than the first one did, so most moments
    // fall before its end.
    std::uniform_int_distribution<long long> moment(0, whole.count() * 3 / 4);
    for (int iteration = 0; iteration < 6; ++iteration) {
        targets.Prepare();
        const TOutcome killed = RunProgram(command, {}, std::chrono::microseconds(moment(random)));
        targets.Check(killed, "killed run " + std::to_string(iteration));
        targets.CheckNoStrayFiles(dest, true);
    }
    const TOutcome after = RunProgram(command, {});
    targets.Check(after, "run after the killed ones");
    targets.CheckNoStrayFiles(dest, false);
}

// A server's game folder and the native installations of two products
// into it, through the command-line tool.
class NativeRuns : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* product : {"First", "Second"}) {
            TUmodWriter writer;
            writer.Add("System\\Manifest.ini",
                       "[Setup]\r\nProduct=" + std::string(product) + "\r\nGroup=Files\r\n\r\n[Files]\r\n"
                       "File=(Src=System\\" + product + ".u)\r\n"
                       "AddIni=UnrealTournament.ini,Engine.GameEngine.ServerPackages=" + product + "\r\n");
            writer.Add("System\\" + std::string(product) + ".u", product);
            writer.Save(Archive(product));
        }
        MakeGame();
    }
    void MakeGame() {
        fs::remove_all(FGame);
        fs::create_directories(FGame + "/System");
        WriteBytes(FGame + "/System/Manifest.ini",
                   "[Setup]\r\nProduct=UnrealTournament\r\nVersion=436\r\nIsMasterProduct=True\r\n"
                   "Group=GameGroup\r\n\r\n[GameGroup]\r\nFile=(Src=System\\Engine.u,Size=6)\r\n\r\n");
        WriteBytes(FGame + "/System/UnrealTournament.ini", "[Engine.GameEngine]\r\nServerPackages=Botpack\r\n");
        WriteBytes(FGame + "/System/Engine.u", "engine");
    }
    std::string Archive(const std::string& product) const { return FFolder / (product + ".umod"); }
    std::vector<std::string> Install(const std::string& product) const {
        return {kCli, "install", Archive(product), FGame, "--native"};
    }
    std::string Manifest() const { return ReadBytes(FGame + "/System/Manifest.ini"); }

    TTestFolder FFolder;
    const std::string FGame = FFolder / "UT";
    const std::string FPaused = FFolder / "paused";
};

// The first run waits at one of the two moments when another once could
// slip in: after it read the game's manifest, and after it created its
// journal. The second run meanwhile is either refused as one under way, or
// comes before the first as a whole; no product's record is ever lost.
TEST_F(NativeRuns, TwoAtOnceNeverLoseARecord) {
    for (const char* moment : {"close:Manifest.ini", "create:.tarnwick-"}) {
        MakeGame();
        int pipeEnds[2];
        ASSERT_EQ(::pipe2(pipeEnds, O_CLOEXEC), 0);
        TFault pause;
        pause.Environment = {std::string("TARNWICK_FAULT_PAUSE=") + moment, "TARNWICK_FAULT_PAUSE_FILE=" + FPaused};
        const pid_t first = Start(Install("First"), pause, pipeEnds[1], "");
        ::close(pipeEnds[1]);
        for (int waited = 0; waited < 1000 && !PathExists(FPaused); ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_TRUE(PathExists(FPaused)) << moment;
        const TOutcome second = RunProgram(Install("Second"), {});
        fs::remove(FPaused);
        const TOutcome firstOutcome = Finish(first, pipeEnds[0]);
        SCOPED_TRACE(std::string(moment) + "\nfirst: " + firstOutcome.Err + "\nsecond: " + second.Err);
        EXPECT_TRUE(firstOutcome.Status == 0 || second.Status == 0);
        for (const auto& [product, outcome] : {std::pair{"First", firstOutcome}, std::pair{"Second", second}}) {
            if (outcome.Status == 0) {
                EXPECT_THAT(Manifest(), HasSubstr("Group=" + std::string(product) + "\r\n"));
                EXPECT_THAT(Manifest(), HasSubstr("[" + std::string(product) + "]\r\n"));
                EXPECT_THAT(ReadBytes(FGame + "/System/UnrealTournament.ini"),
                            HasSubstr("ServerPackages=" + std::string(product)));
            } else {
                EXPECT_THAT(outcome.Err, HasSubstr("Another installation into this game is under way"));
            }
        }
        EXPECT_FALSE(PathExists(FGame + "/System/.tarnwick-transaction"));
    }
}

// A journal that cannot be removed at the end fails the run; emptied, it is
// never carried out again, so that a file made later at a name it removed
// stays.
TEST_F(NativeRuns, AJournalThatCannotBeRemovedFailsTheRun) {
    ASSERT_EQ(RunProgram(Install("First"), {}).Status, 0);
    TFault unlink;
    unlink.Environment = {"TARNWICK_FAULT_UNLINK=.tarnwick-transaction"};
    const TOutcome removal = RunProgram({kCli, "uninstall", FGame, "First", "--native"}, unlink);
    EXPECT_EQ(removal.Status, 1);
    EXPECT_THAT(removal.Err, HasSubstr("Cannot delete file \"" + FGame + "/System/.tarnwick-transaction\""));
    EXPECT_FALSE(PathExists(FGame + "/System/First.u"));
    WriteBytes(FGame + "/System/First.u", "made later");
    ASSERT_EQ(RunProgram(Install("Second"), {}).Status, 0);
    EXPECT_EQ(ReadBytes(FGame + "/System/First.u"), "made later");
    EXPECT_FALSE(PathExists(FGame + "/System/.tarnwick-transaction"));
}

}  // namespace
