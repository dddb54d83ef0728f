// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/mCli.h"

#include "app/mFunctions.h"
#include "app/mLanguage.h"
#include "audio/PlayListClass.h"
#include "audio/mRender.h"
#include "audio/mStreamTags.h"
#include "browser/mTree.h"
#include "cli/mJson.h"
#include "install/mGames.h"
#include "install/mNativeInstall.h"
#include "install/mNativeTexts.h"
#include "install/mProducts.h"
#include "install/mSetup.h"
#include "platform/AtomicFile.h"
#include "platform/Exception.h"
#include "platform/FileInfo.h"
#include "platform/FileSystemPath.h"
#include "platform/ProfileFile.h"
#include "platform/ProgramFolder.h"
#include "platform/ProgramStarter.h"
#include "platform/ShellEntry.h"
#include "platform/TempFolder.h"
#include "platform/TextCodec.h"
#include "platform/WinePrefix.h"
#include "umod/mEntryNames.h"
#include "umod/mExtract.h"
#include "umod/ut_umods.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

namespace {

// Begins the version line and the messages on the error stream. The usage text and the hint after
// a usage error spell the name out themselves, so a new name has to be changed in those places
// too.
const char* const kProgram = "tarnwick-cli";

// Written by hand and not derived from the code, so a change elsewhere has to be repeated here:
// the commands and options of Commands(), the 40 levels of kDeepestIndent and the 2 seconds that
// RunTags falls back on.
const char* const kUsage =
    "Usage: tarnwick-cli COMMAND ARGUMENTS [OPTIONS]\n"
    "\n"
    "Reads UMOD archives (.umod, .ut2mod, .u2mod, .xmod, .ut4mod) and hands them\n"
    "to the games' setup programs.\n"
    "\n"
    "Commands:\n"
    "  list ARCHIVE         one line per entry: index, size in bytes, name\n"
    "  info ARCHIVE         the manifest values, file name, size and entry count\n"
    "  cat ARCHIVE ENTRY    the entry's bytes to standard output; the entry\n"
    "                       is named as for extract\n"
    "  check ARCHIVE        reports a checksum that does not match the archive's\n"
    "                       bytes and entries whose data lie outside the file or\n"
    "                       overlap another's; exit status 1 when there are any\n"
    "  extract ARCHIVE DEST [ENTRY...]\n"
    "                       writes all entries, or those named (letter case\n"
    "                       ignored, / or \\ between folders), under the\n"
    "                       existing folder DEST\n"
    "  tree ARCHIVE         the archive's folders as the window shows them;\n"
    "                       a folder deeper than 40 levels shows its level [N]\n"
    "  ls ARCHIVE FOLDER    the files of one folder (\"\" for the top) as the\n"
    "                       window lists them: name, folder, size\n"
    "  games                the games that Find Games finds in the Wine and Proton\n"
    "                       prefixes: name, folder as registered, prefix\n"
    "  products GAMEFOLDER  the products installed in a game, from its\n"
    "                       System\\Manifest.ini\n"
    "  install ARCHIVE GAMEFOLDER\n"
    "                       hands the archive to the game's setup program\n"
    "  uninstall GAMEFOLDER PRODUCT\n"
    "                       hands the product's removal to the game's setup\n"
    "                       program\n"
    "                       A GAMEFOLDER with a drive (C:\\Games\\UT2004) is found\n"
    "                       through $WINEPREFIX, else ~/.wine.\n"
    "  playlist FILE        the files of a .pls or .m3u playlist, one a line,\n"
    "                       resolved against the playlist's folder\n"
    "  render FILE OUT.wav  plays a music file as the player does (a stream,\n"
    "                       else module music) into a 16-bit stereo 44.1 kHz\n"
    "                       WAV file, every frame to its last\n"
    "  render ARCHIVE ENTRY OUT.wav\n"
    "                       the same for an entry of an archive\n"
    "  render ADDRESS OUT.wav --seconds N\n"
    "                       N seconds of an internet stream (http://,\n"
    "                       https://, ftp://), written as its data arrive;\n"
    "                       shorter when the stream ends or stalls first\n"
    "  tags ADDRESS         plays an internet stream for a while on no device,\n"
    "                       then its tags: Name, Genre, Url, Bitrate, Notices,\n"
    "                       Title, TitleUrl and the player's DisplayTitle\n"
    "  shell-entry on|off   adds or removes the file managers' entry that opens\n"
    "                       any file with the program, as the options do, and\n"
    "                       stores the choice (Shell) in the settings\n"
    "\n"
    "Options:\n"
    "  --json               list, info, games, playlist and tags in JSON\n"
    "  --no-manifest        extract: leave out System\\Manifest.ini and .int\n"
    "  --log                extract: append to TarnwickLog.twlog in DEST\n"
    "  --quiet              extract: no line per written file\n"
    "  --force              extract: also entries whose data overlap (see check)\n"
    "  --wait               install, uninstall: wait for the setup program and\n"
    "                       exit with its exit status\n"
    "  --native             install, uninstall: do it without the setup program,\n"
    "                       for a native game folder; prints each file written\n"
    "                       or removed and each ini edit\n"
    "  --seconds N          render: exactly N seconds (silence after the end);\n"
    "                       required for an address\n"
    "                       tags: N seconds of the stream first (default 2)\n"
    "  --language NAME      shell-entry: the menu text of language NAME\n"
    "                       (Languages/NAME.lng) instead of the current one\n"
    "  --help               this text\n"
    "  --version            the version\n";

// Thrown when the command line itself is wrong. RunCli catches it apart from other exceptions,
// points to --help and returns 2 instead of 1, so a failure of the work itself should be an
// Exception and not this type.
class TUsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The arguments sorted by Parse but not yet checked. The Run functions index Operands without
// looking at its size, which holds because CheckedCommand has compared the count with the
// command's table row first.
struct TCommandLine {
    std::string Command;
    std::vector<std::string> Operands;
    std::set<std::string> Options;
    // An option that takes a value is in Options as soon as it is seen and gets its entry here
    // when the next argument arrives. When it was the last argument there is no entry, which is
    // how RenderSeconds and RunShellEntry notice a missing value.
    std::map<std::string, std::string> Values;  // of the options that take one
    bool Has(const std::string& option) const { return Options.count(option) > 0; }
};

// Options whose value is the next argument.
const std::set<std::string> kValueOptions = {"--seconds", "--language"};

using TCommandRun = int (*)(const TCommandLine&, std::ostream&);

// Operand counts: exactly OperandCount, or at least that many when Open.
struct TCommand {
    const char* Name;
    size_t OperandCount;
    // When true, OperandCount is a minimum with no upper limit in the table. A command that has a
    // limit all the same checks it itself, as RunRender does for its 3 operands.
    bool Open;
    // CheckedCommand refuses an option that is not in this set. --help and --version appear in no
    // row because RunCli answers them before a command is looked up.
    std::set<std::string> AllowedOptions;
    TCommandRun Run;
};

// Writes entry bytes to standard output.
class TStdStream : public TOutputStream {
public:
    explicit TStdStream(std::ostream& out) : FOut(out) {}
    // Throws as soon as the stream reports a failure, for instance on a closed pipe, so that the
    // extraction is abandoned with an error instead of running on with its output lost.
    void Write(const void* buffer, size_t count) override {
        FOut.write(static_cast<const char*>(buffer), static_cast<std::streamsize>(count));
        if (!FOut) throw Exception("Cannot write to standard output");
    }

private:
    std::ostream& FOut;
};

// The caller owns the archive and has to keep it in a local for as long as it uses entry names,
// which are views into the archive's directory.
TUMOD OpenArchive(const std::string& path) {
    TUMOD archive;
    archive.Open(path);
    return archive;
}

int RunList(const TCommandLine& line, std::ostream& out) {
    const TUMOD archive = OpenArchive(line.Operands[0]);
    const bool json = line.Has("--json");
    if (json) out << "[";
    for (int i = 0; i < archive.GetFileCount(); ++i) {
        const std::string_view name = archive.GetFileName(i);
        if (json)
            out << (i ? ",\n " : "\n ") << "{\"index\": " << i << ", \"size\": " << archive.GetFileSize(i)
                << ", \"name\": " << JsonString(DisplayText(name)) << "}";
        else
            out << i << '\t' << archive.GetFileSize(i) << '\t' << ShownText(name) << '\n';
    }
    // The separator is written before each element but the first, so no comma trails. Two entries
    // end in a line break and the bracket, while an archive without entries gives "[" and "]" on
    // one line, still a valid array.
    if (json) out << (archive.GetFileCount() ? "\n]\n" : "]\n");
    return 0;
}

int RunInfo(const TCommandLine& line, std::ostream& out) {
    const std::string& path = line.Operands[0];
    const TUMOD archive = OpenArchive(path);
    const std::vector<std::string> manifest = archive.GetManifestInfo();
    // Both output forms walk this one list, so its order is the output order and a new field shows
    // up in the text and in the JSON alike.
    const std::vector<std::pair<std::string, std::string>> fields = {
        {"LocalProduct", DisplayText(manifest[mfLocalProduct])},
        {"ProductURL", DisplayText(manifest[mfProductURL])},
        {"Developer", DisplayText(manifest[mfDeveloper])},
        {"DeveloperURL", DisplayText(manifest[mfDeveloperURL])},
        {"Logo", DisplayText(manifest[mfLogo])},
        {"Version", DisplayText(manifest[mfVersion])},
        {"File", SlashedUtf8Path(FileSystemPath(path).filename())},
        {"Size", std::to_string(archive.Trailer().FileSize)},
        {"Entries", std::to_string(archive.GetFileCount())},
    };
    if (!line.Has("--json")) {
        for (const auto& [key, value] : fields) out << key << '=' << ShownText(value) << '\n';
        return 0;
    }
    out << "{";
    for (size_t i = 0; i < fields.size(); ++i) {
        const auto& [key, value] = fields[i];
        // These two values come from std::to_string and stand in the JSON without quotes; the rest
        // are strings. The choice goes by key, so another numeric field has to be named here as
        // well.
        const bool number = key == "Size" || key == "Entries";
        out << (i ? ",\n " : "\n ") << JsonString(key) << ": " << (number ? value : JsonString(value));
    }
    out << "\n}\n";
    return 0;
}

// Names given on the command line match in any ASCII letter case, with a
// slash taken for a backslash.
char NameChar(char c) {
    return c == '/' ? '\\' : LowerAscii(c);
}

// The sizes are compared first because std::equal with three iterators reads as many characters of
// b as a has. Both sides go through NameChar, so "System/Core.INT" equals "system\core.int".
bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return NameChar(x) == NameChar(y); });
}

// The name of the row that lists an entry: its folder and file name. An
// entry name whose only backslash leads it is listed at the top, without it.
std::string_view ListedName(std::string_view entryName) {
    // The last backslash is at position 0 just when it is also the only one. "\Readme.txt" becomes
    // "Readme.txt", while "\System\a.ini" has its last backslash at 7 and stays as it is.
    return entryName.rfind('\\') == 0 ? entryName.substr(1) : entryName;
}

// Whether an entry is the one named: by its stored name, its entry name or
// the name of the row that lists it, each either as stored or as shown.
bool IsNamed(std::string_view storedName, std::string_view wanted) {
    const std::string_view entryName = EntryNameOf(storedName);
    // Tries up to three forms of the name, and for a form that is not valid UTF-8 also its
    // displayed text, so that a name can be typed as the program prints it. The displayed text is
    // a temporary that lives until the comparison is done.
    for (std::string_view name : {storedName, entryName, ListedName(entryName)})
        if (SameName(name, wanted) || (!IsValidUtf8(name) && SameName(DisplayText(name), wanted))) return true;
    return false;
}

// Marked noreturn because RunCat and ExtractEntryTo end with this call and have no return
// statement after their loops.
[[noreturn]] void RaiseNoEntry(const std::string& name) {
    throw Exception("The archive holds no entry named \"" + name + "\".");
}

int RunCat(const TCommandLine& line, std::ostream& out) {
    const TUMOD archive = OpenArchive(line.Operands[0]);
    const std::string& wanted = line.Operands[1];
    for (int i = 0; i < archive.GetFileCount(); ++i) {
        // The first match in index order is written and the search ends there, so of several
        // entries with the same name the one with the lowest index is output. No text of the
        // program's own is added, which keeps the output identical to the entry's bytes.
        if (IsNamed(archive.GetFileName(i), wanted)) {
            TStdStream stream(out);
            archive.ExtractToStream(i, stream);
            return 0;
        }
    }
    RaiseNoEntry(wanted);
}

int RunCheck(const TCommandLine& line, std::ostream& out) {
    const TUMOD archive = OpenArchive(line.Operands[0]);
    const std::vector<std::string> problems = ArchiveProblems(archive);
    // The problems are the result of the command and go to standard output. Finding some gives
    // status 1, the same number RunCli returns for an archive it fails to read; in that case the
    // message is on the error stream.
    for (const std::string& problem : problems) out << problem << '\n';
    if (problems.empty()) out << "No problems found in " << archive.GetFileCount() << " entries.\n";
    return problems.empty() ? 0 : 1;
}

// Prints a line per written file; entries whose data overlap are written
// only with --force.
class TCliProgress : public TExtractHost {
public:
    // Keeps a reference to the stream, which has to outlive this object.
    TCliProgress(std::ostream& out, bool quiet, bool force) : FOut(out), FQuiet(quiet), FForce(force) {}
    // Answers with the --force choice and keeps the reason, since the extraction result is a bare
    // code. RunExtract fetches the reason through Overlap() to build its error message.
    bool ExtractOverlapping(const std::string& why) override {
        FOverlap = why;
        return FForce;
    }
    const std::string& Overlap() const { return FOverlap; }
    void Begin() override {}
    void SetMaximum(int) override {}
    void Step(int, std::string_view) override {}
    void Written(const std::string& entryName) override {
        if (!FQuiet) FOut << DisplayText(entryName) << '\n';
    }
    void End() override {}

private:
    std::ostream& FOut;
    bool FQuiet;
    bool FForce;
    std::string FOverlap;
};

// The language of the settings file.
std::string SettingsLanguage(const std::string& settingsPath) {
    return TProfileFile(settingsPath).ReadString("Main", "Language");
}

// The message for a missing destination: the language's when it has one.
std::string NoDestinationMessage() {
    // Uses the language from the settings file, unlike the messages of products and native
    // installs, which are in English. A script should therefore go by the exit status here and not
    // by the wording.
    const std::string text = LanguageTextIn(SettingsLanguage(SettingsFilePath()), 9);
    return text.empty() ? "Destination folder does not exist." : DisplayText(text);
}

// The named entries as file-list rows, one per distinct entry name, in index
// order. A name that matches no entry is refused before anything is written.
std::vector<TSelectedRow> RowsNamed(const TUMOD& archive, const std::vector<std::string>& wanted) {
    std::vector<TSelectedRow> rows;
    std::set<std::string> taken;
    std::vector<bool> found(wanted.size());
    for (int i = 0; i < archive.GetFileCount(); ++i) {
        bool named = false;
        // Runs on after a match so that each wanted name that fits the entry is marked as found.
        // With "System/A.int" and "system\a.int" both given, stopping at the first would leave the
        // second unmarked and refuse the whole command.
        for (size_t w = 0; w < wanted.size(); ++w)
            if (IsNamed(archive.GetFileName(i), wanted[w])) named = found[w] = true;
        if (!named) continue;
        const std::string name(EntryNameOf(archive.GetFileName(i)));
        // The lower-case name is the key, so "A.int" at index 3 and "a.INT" at index 7 give a
        // single row that carries index 3. The row itself keeps the spelling of that first entry.
        if (taken.insert(LowerAscii(name)).second) rows.push_back({EntryCaption(name), EntryFolder(name), i});
    }
    for (size_t w = 0; w < wanted.size(); ++w)
        if (!found[w]) RaiseNoEntry(wanted[w]);
    return rows;
}

int RunExtract(const TCommandLine& line, std::ostream& out) {
    const std::string& path = line.Operands[0];
    const TUMOD archive = OpenArchive(path);
    TExtractRequest request;
    request.Destination = line.Operands[1];
    const std::vector<std::string_view> names = EntryNames(archive);
    request.EntryNames.assign(names.begin(), names.end());
    request.ArchiveFileName = SlashedUtf8Path(FileSystemPath(path).filename());
    request.NoManifest = line.Has("--no-manifest");
    request.LogFile = line.Has("--log");
    // CheckedCommand has made sure of two operands, so the iterator is valid; with exactly two the
    // list is empty and the request keeps its default mode. Otherwise RowsNamed turns the names
    // into rows, and throws on an unknown one before ExtractFiles is called.
    const std::vector<std::string> wanted(line.Operands.begin() + 2, line.Operands.end());
    if (!wanted.empty()) {
        request.Mode = emFiles;
        request.SelectedRows = RowsNamed(archive, wanted);
    }
    TCliProgress progress(out, line.Has("--quiet"), line.Has("--force"));
    // The refusals come back as result codes and become exceptions here, so that RunCli prints
    // them and returns 1.
    switch (ExtractFiles(request, archive, progress)) {
    case erNoDestination: throw Exception(NoDestinationMessage());
    case erOverlapping:
        throw Exception(progress.Overlap() + " Use --force to extract them anyway.");
    case erDone: break;
    }
    return 0;
}

// Two spaces of indentation a level; deeper than kDeepestIndent levels the
// indentation stops growing and the line shows its level, so that the output
// grows with the number of folders, whatever their depth.
constexpr size_t kDeepestIndent = 40;

void PrintTree(const TTreeNode& root, std::ostream& out) {
    // A stack of its own takes the place of recursion, so a deeply nested archive cannot exhaust
    // the call stack. Each item carries its depth, because the nodes do not store one.
    std::vector<std::pair<const TTreeNode*, size_t>> pending{{&root, 0}};
    while (!pending.empty()) {
        // A copy and not a reference: the element is popped on the next line, and the pushes below
        // may move the vector's storage.
        const auto [node, depth] = pending.back();
        pending.pop_back();
        // A node at depth 3 gets 6 spaces. Depths 40 and 41 both get 80, and the line at depth 41
        // then starts with "[41] ".
        out << std::string(std::min(depth, kDeepestIndent) * 2, ' ');
        if (depth > kDeepestIndent) out << '[' << depth << "] ";
        out << ShownText(node->Text) << '\n';
        // Pushed last to first because the stack hands back the newest item. With children A and
        // B, B goes in first, so A and everything below it are printed before B.
        for (auto child = node->Children.rbegin(); child != node->Children.rend(); ++child)
            pending.push_back({*child, depth + 1});
    }
}

int RunTree(const TCommandLine& line, std::ostream& out) {
    const std::string& path = line.Operands[0];
    const TUMOD archive = OpenArchive(path);
    TFolderTree tree;
    // The root carries the archive's file name without its folder, so that name is the first line
    // of the output.
    tree.BuildFolderTree(SlashedUtf8Path(FileSystemPath(path).filename()), EntryNames(archive));
    PrintTree(*tree.Root(), out);
    return 0;
}

// A folder exists when the folder tree has a node for it; the top always
// does.
bool FolderExists(const TFolderTree& tree, std::string_view folder) {
    if (folder.empty()) return true;
    // The walk starts with a null parent, and each node found becomes the parent for the next part
    // of the path. For "System\Sub" it looks up "System", then "Sub" below that node.
    TTreeNode* node = nullptr;
    for (;;) {
        // Without a further backslash this is npos, and substr then takes the whole rest as the
        // last part. Slashes do not split the path here, unlike in the entry names given to cat
        // and extract.
        const size_t slash = folder.find('\\');
        node = tree.FindFolderNode(node, folder.substr(0, slash));
        if (!node) return false;
        if (slash == std::string_view::npos) return true;
        folder.remove_prefix(slash + 1);
    }
}

int RunLs(const TCommandLine& line, std::ostream& out) {
    const TUMOD archive = OpenArchive(line.Operands[0]);
    const std::string& folder = line.Operands[1];
    // Has to be a named local: the file list keeps a pointer to this vector and makes its row
    // texts from it when asked, so a temporary passed to ListFolderFiles would be gone by the time
    // the rows are printed.
    const std::vector<std::string_view> names = EntryNames(archive);
    TFolderTree tree;
    // The tree serves just to tell whether the folder exists, so its root needs no name.
    tree.BuildFolderTree({}, names);
    // Asked before the listing, since an unknown folder would otherwise look like an existing one
    // that holds no files of its own.
    if (!FolderExists(tree, folder)) throw Exception("The archive holds no folder named \"" + folder + "\".");
    TFileList list;
    list.ListFolderFiles(folder, names, archive);
    for (size_t row = 0; row < list.Count(); ++row)
        out << ShownText(list.Caption(row)) << '\t' << ShownText(list.Folder(row)) << '\t' << list.SizeText(row)
            << '\n';
    return 0;
}

// The games that Find Games finds now. A registry read error comes after
// the games found before it.
int RunGames(const TCommandLine& line, std::ostream& out) {
    TGameList games;
    // A failure comes back as text beside the games already found. It is thrown after the output
    // has been finished, so that the JSON is closed and complete even when the command then ends
    // with status 1.
    const std::string failure = games.FindGames();
    const bool json = line.Has("--json");
    if (json) out << "[";
    for (size_t i = 0; i < games.Count(); ++i) {
        const std::string name = DisplayText(games[i].Name);
        const std::string folder = DisplayText(games[i].Folder);
        const std::string& prefix = games[i].Prefix;
        if (json)
            out << (i ? ",\n " : "\n ") << "{\"Name\": " << JsonString(name) << ", \"Folder\": " << JsonString(folder)
                << ", \"Prefix\": " << JsonString(DisplayText(prefix)) << "}";
        else
            out << ShownText(name) << '\t' << ShownText(folder) << '\t' << ShownText(prefix) << '\n';
    }
    if (json) out << (games.Count() ? "\n]\n" : "]\n");
    if (!failure.empty()) throw Exception(failure);
    return 0;
}

// The English text of a message, for scripts whatever the language.
std::string EnglishText(int key, const std::string& builtIn) {
    const std::string text = LanguageTextIn("English", key);
    return text.empty() ? builtIn : text;
}

int RunProducts(const TCommandLine& line, std::ostream& out) {
    const std::string folder = TrimControls(line.Operands[0]);
    // Two states of the result are turned into errors below. In any other state the captions are
    // printed, and an empty list prints nothing and still returns 0.
    const TGameProducts products = ReadGameProducts(folder, "");
    if (products.State == psNoGameFolder)
        throw Exception(TNativeProgress(LanguageTexts("English")).Message(nmNoGameFolder, {folder}));
    if (products.State == psNoMasterProduct)
        throw Exception(EnglishText(43, "The game's System\\Manifest.ini is not in the expected form."));
    for (const std::string& caption : products.Captions) out << ShownText(caption) << '\n';
    return 0;
}

// Starts the setup program as the windows do and prints the command line
// started; with --wait, waits and passes on its exit status. A program that
// cannot start is an error before anything is printed.
int RunSetup(const TSetupCommand& command, const TCommandLine& line, std::ostream& out) {
    // Asked first so that a known obstacle is reported before the command line appears, which
    // matters with --wait, where the line is printed ahead of the start.
    if (const std::string problem = SetupProblem(command); !problem.empty()) throw Exception(problem);
    if (!line.Has("--wait")) {
        const TSetupStart started = WinExec(command);
        if (!started) throw Exception(started.Problem);
        out << command.CommandLine() << '\n';
        return 0;
    }
    // Flushed with endl because the next call blocks until the setup program ends; a plain line
    // break could leave the command line in the buffer all that time.
    out << command.CommandLine() << std::endl;
    const TSetupStart run = RunSetupAndWait(command);
    if (!run) throw Exception(run.Problem);
    // Handed on unchanged, so with --wait a status of 1 or 2 can be the setup program's own and
    // not one of RunCli's.
    return run.ExitStatus;
}

// Prints each file and ini edit as it takes effect, and what was found and
// left alone; the messages are the English ones, for scripts.
class TCliNativeProgress : public TNativeProgress {
public:
    // Gives the base class the English texts, so the messages it composes do not follow the
    // language of the settings.
    explicit TCliNativeProgress(std::ostream& out) : TNativeProgress(LanguageTexts("English")), FOut(out) {}
    void Written(const std::string& name) override { FOut << "Written " << DisplayText(name) << '\n'; }
    void Removed(const std::string& name) override { FOut << "Removed " << DisplayText(name) << '\n'; }
    void IniEdited(const std::string& edit) override { FOut << "Ini " << DisplayText(edit) << '\n'; }
    void Notice(const std::string& message) override { FOut << DisplayText(message) << '\n'; }

private:
    std::ostream& FOut;
};

int RunInstall(const TCommandLine& line, std::ostream& out) {
    // The native way works on the opened archive and on a resolved game path, and prints its own
    // progress. The other way passes the operands on to InstallCommand as given; --wait is looked
    // at in RunSetup and so matters there alone.
    if (line.Has("--native")) {
        const TUMOD archive = OpenArchive(line.Operands[0]);
        TCliNativeProgress progress(out);
        const std::string product = NativeInstall(archive, ResolveGamePath(line.Operands[1], ""), progress);
        out << "Installed " << DisplayText(product) << '\n';
        return 0;
    }
    return RunSetup(InstallCommand(line.Operands[1], "", line.Operands[0]), line, out);
}

int RunUninstall(const TCommandLine& line, std::ostream& out) {
    if (line.Has("--native")) {
        // Trimmed once and used for both the removal and the closing line, so that the name
        // printed is the one that was looked for.
        const std::string product = TrimControls(line.Operands[1]);
        TCliNativeProgress progress(out);
        NativeUninstall(ResolveGamePath(TrimControls(line.Operands[0]), ""), product, progress);
        out << "Removed " << DisplayText(product) << '\n';
        return 0;
    }
    return RunSetup(UninstallCommand(TrimControls(line.Operands[0]), "", TrimControls(line.Operands[1])), line, out);
}

// Writes one member of an object and leaves the comma and line break after it to the caller. An
// empty list gives the key followed by "[]".
void PrintJsonList(const char* key, const std::vector<std::string>& items, std::ostream& out) {
    out << ' ' << JsonString(key) << ": [";
    for (size_t i = 0; i < items.size(); ++i) out << (i ? ", " : "") << JsonString(DisplayText(items[i]));
    out << ']';
}

int RunPlaylist(const TCommandLine& line, std::ostream& out) {
    const std::string& file = line.Operands[0];
    // Lower-cased before the comparison, so "MIX.PLS" is accepted too.
    const std::string extension = LowerAscii(ExtensionOf(file));
    if (extension != ".pls" && extension != ".m3u") throw Exception("Not a playlist (.pls or .m3u): " + file);
    // LoadPlaylistFile reports failure as a plain false. A missing and an unreadable file are told
    // apart here first, so that these two get the system's reason and the message further down
    // covers the remaining cases.
    const TFileStatus::TKind kind = FileStatusOf(file).Kind;
    if (kind == TFileStatus::TKind::Missing) RaiseFileError("Cannot open file", file, ENOENT);
    if (kind == TFileStatus::TKind::Unreadable) RaiseFileError("Cannot open file", file, EACCES);
    TPlaylist playlist;
    if (!LoadPlaylistFile(playlist, file, true))
        throw Exception("Cannot read playlist \"" + file + "\": no regular file, or more than " +
                        std::to_string(TPlaylist::kMaxPlaylistBytes) + " bytes or " +
                        std::to_string(TPlaylist::kMaxPlaylistEntries) + " entries");
    if (!line.Has("--json")) {
        for (const std::string& entry : playlist.GetFiles()) out << ShownText(entry) << '\n';
        return 0;
    }
    out << "{\n";
    PrintJsonList("Files", playlist.GetFiles(), out);
    out << ",\n";
    PrintJsonList("Titles", playlist.GetTitles(), out);
    out << ",\n";
    PrintJsonList("Lengths", playlist.GetLengths(), out);
    out << "\n}\n";
    return 0;
}

// A WAV file holds at most 4 GiB of frames.
constexpr double kMaxRenderSeconds = 24347;

// No value means that the option was not given, and the callers differ in what they make of it:
// RunRender passes that on to the renderer, while RunTags puts 2 seconds in its place.
std::optional<double> RenderSeconds(const TCommandLine& line) {
    if (!line.Has("--seconds")) return std::nullopt;
    const auto value = line.Values.find("--seconds");
    // An option without its value is read as an empty text, which the test below refuses with the
    // same message as a malformed number.
    const char* text = value == line.Values.end() ? "" : value->second.c_str();
    char* end = nullptr;
    const double seconds = std::strtod(text, &end);
    // All of the text has to be a number: "5s" stops at the "s" and is refused. The negated
    // comparison also catches "nan", and "inf" exceeds the limit. That limit fits 4 bytes a frame
    // at 44100 frames a second: 24347 seconds make 4294810800 bytes, just under 4294967296, and
    // one second more would pass it.
    if (*text == '\0' || *end != '\0' || !(seconds > 0) || seconds > kMaxRenderSeconds)
        throw TUsageError("--seconds takes a number of seconds above 0, at most " +
                          std::to_string(int(kMaxRenderSeconds)));
    return seconds;
}

// A folder of this run alone for the entry to play, removed with it.
class TRenderFolder {
public:
    TRenderFolder() : FPath(CreateUniqueFolder(GetTempDir(), "tarnwick-render-")) {}
    // Runs on an exception as well, so a failed extraction or rendering leaves no folder behind.
    // The error code overload is used so that the clean-up does not throw out of a destructor; a
    // folder that cannot be removed stays.
    ~TRenderFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(FileSystemPath(FPath), ignored);
    }
    // A copy would delete the folder at the end of its own life while the original still uses it.
    TRenderFolder(const TRenderFolder&) = delete;
    TRenderFolder& operator=(const TRenderFolder&) = delete;
    const std::string& Path() const { return FPath; }

private:
    std::string FPath;
};

std::string ExtractEntryTo(const std::string& archivePath, const std::string& wanted, const std::string& folder) {
    const TUMOD archive = OpenArchive(archivePath);
    for (int i = 0; i < archive.GetFileCount(); ++i) {
        if (!IsNamed(archive.GetFileName(i), wanted)) continue;
        // The file gets the same name whatever the entry is called, so nothing of the entry's name
        // enters the path. RunRender gives the renderer the wanted name separately.
        const std::string file = folder + "/entry";
        TAtomicFileWriter writer(file);
        archive.ExtractToStream(i, writer);
        // Comes after the whole entry has been written. If the extraction throws, this line is
        // skipped and the writer is destroyed without a commit.
        writer.Commit();
        return file;
    }
    RaiseNoEntry(wanted);
}

int RunRender(const TCommandLine& line, std::ostream& out) {
    // The command table can state a minimum or an exact count but no range, so the upper limit is
    // checked here, before any work starts.
    if (line.Operands.size() > 3) throw TUsageError("render takes 2 or 3 arguments");
    const std::optional<double> seconds = RenderSeconds(line);
    const std::string& target = line.Operands.back();
    double written = 0;
    if (line.Operands.size() == 2) {
        written = RenderToWav(line.Operands[0], target, seconds);
    } else {
        // Lives to the end of this branch, so the extracted file is there throughout the rendering
        // and is removed afterwards. The output goes to the last operand and not into this folder.
        const TRenderFolder folder;
        const std::string file = ExtractEntryTo(line.Operands[0], line.Operands[1], folder.Path());
        written = RenderToWav(file, target, seconds, line.Operands[1]);
    }
    out << target << '\t' << written << " s\n";
    return 0;
}

// The file manager's entry, switched as the options dialog switches its box.
// Shell is stored as a settings update of its own, so a change the window
// saved while the entry was written stays; settings that cannot be saved are
// refused before anything is done.
int RunShellEntry(const TCommandLine& line, std::ostream& out) {
    const std::string& state = line.Operands[0];
    if (state != "on" && state != "off") throw TUsageError("shell-entry takes on or off");
    const auto named = line.Values.find("--language");
    // Without this test a trailing --language would quietly fall back to the language of the
    // settings.
    if (line.Has("--language") && named == line.Values.end()) throw TUsageError("--language takes a name");
    const TSettingsLocation settings = SettingsLocation();
    const std::string language = named != line.Values.end() ? named->second : SettingsLanguage(settings.Path);
    // Tested before the menu text is read, so that a missing language file and a language without
    // that text give different messages.
    if (!LanguageFileExists(language)) throw Exception("No language file for \"" + language + "\".");
    if (!settings.UnwritableFolder.empty())
        throw Exception(SettingsNotSavedMessage(settings.UnwritableFolder, language));
    // Needed for off as well as on, because the removal is given the same text.
    const std::string menuText = LanguageTextIn(language, 20);
    if (menuText.empty()) throw Exception("The language \"" + language + "\" has no menu text (SomeStuff 20).");

    // Filled by reference from whichever of the two steps runs, then printed at the end. It has to
    // outlive the lambdas that write to it.
    std::vector<std::string> files;
    const auto writeEntry = [&] {
        // The name is appended without a separator, so this relies on the folder's path ending in
        // one.
        const std::string program = ProgramFolder() + "tarnwick";
        if (!IsExistingFile(program)) throw Exception("No program at " + program);
        files = RegisterShellEntry(menuText, program);
    };
    const auto storeShell = [](bool on) { WriteSetting("Main", "Shell", on ? "True" : "False"); };
    // Passes the steps as callbacks: writing the entry, storing the choice and removing the entry.
    // SwitchShellEntry decides which of them run and when, so nothing has been changed up to this
    // call.
    SwitchShellEntry(state == "on", {writeEntry, storeShell, [&] { files = RemoveShellEntry(menuText); }});
    for (const std::string& file : files) out << file << '\n';
    return 0;
}

int RunTags(const TCommandLine& line, std::ostream& out) {
    const TStreamReport report = ReadStreamReport(line.Operands[0], RenderSeconds(line).value_or(2.0));
    const TStreamTags& tags = report.Tags;
    // The list has a fixed set of fields, so the JSON needs no case for an empty object as the
    // array in RunList does. A tag without a value is still printed, with nothing after its key.
    const std::vector<std::pair<std::string, std::string>> fields = {
        {"Name", tags.Name},       {"Genre", tags.Genre}, {"Url", tags.Url},
        {"Bitrate", tags.Bitrate}, {"Notices", tags.Notices}, {"Title", tags.Title},
        {"TitleUrl", tags.TitleUrl}, {"DisplayTitle", report.DisplayTitle},
    };
    const bool json = line.Has("--json");
    out << (json ? "{" : "");
    for (size_t i = 0; i < fields.size(); ++i) {
        const std::string& value = fields[i].second;
        if (json)
            out << (i ? ",\n " : "\n ") << JsonString(fields[i].first) << ": " << JsonString(DisplayText(value));
        else
            out << fields[i].first << '=' << ShownText(value) << '\n';
    }
    out << (json ? "\n}\n" : "");
    return 0;
}

// Built on the first call and kept until the program ends, which lets CheckedCommand return a
// reference into it. A new command needs a row here and its lines in the usage text.
const std::vector<TCommand>& Commands() {
    static const std::vector<TCommand> commands = {
        {"list", 1, false, {"--json"}, RunList},
        {"info", 1, false, {"--json"}, RunInfo},
        {"cat", 2, false, {}, RunCat},
        {"check", 1, false, {}, RunCheck},
        {"extract", 2, true, {"--no-manifest", "--log", "--quiet", "--force"}, RunExtract},
        {"tree", 1, false, {}, RunTree},
        {"ls", 2, false, {}, RunLs},
        {"games", 0, false, {"--json"}, RunGames},
        {"products", 1, false, {}, RunProducts},
        {"install", 2, false, {"--wait", "--native"}, RunInstall},
        {"uninstall", 2, false, {"--wait", "--native"}, RunUninstall},
        {"playlist", 1, false, {"--json"}, RunPlaylist},
        {"render", 2, true, {"--seconds"}, RunRender},
        {"shell-entry", 1, false, {"--language"}, RunShellEntry},
        {"tags", 1, false, {"--seconds", "--json"}, RunTags},
    };
    return commands;
}

// Sorts the arguments without judging them and raises no usage errors; those come from
// CheckedCommand and the commands. "render a.ogg b.wav --seconds 5" gives the command render, two
// operands, and "5" as the value of --seconds.
TCommandLine Parse(const std::vector<std::string>& arguments) {
    TCommandLine line;
    std::string wantsValue;  // an option whose value comes next
    for (const std::string& argument : arguments) {
        // Comes before the test for options, so a value is taken whatever it looks like: in
        // "--seconds --json" the second word becomes the value and not an option. If an option is
        // repeated, its last value counts.
        if (!wantsValue.empty()) {
            line.Values[wantsValue] = argument;
            wantsValue.clear();
        } else if (argument.size() > 2 && argument.rfind("--", 0) == 0) {
            // Options may stand anywhere, even before the command. A lone "--" or a word with a
            // single dash does not count as one and becomes the command or an operand.
            line.Options.insert(argument);
            if (kValueOptions.count(argument)) wantsValue = argument;
        } else if (line.Command.empty())
            line.Command = argument;
        else
            line.Operands.push_back(argument);
    }
    return line;
}

// The checks run from the command to its options to its operands, and the first that fails decides
// the message. The reference returned stays valid because the table is static.
const TCommand& CheckedCommand(const TCommandLine& line) {
    if (line.Command.empty()) throw TUsageError("no command given");
    const auto& commands = Commands();
    const auto command = std::find_if(commands.begin(), commands.end(),
                                      [&](const TCommand& c) { return line.Command == c.Name; });
    if (command == commands.end()) throw TUsageError("unknown command '" + line.Command + "'");
    for (const std::string& option : line.Options)
        if (!command->AllowedOptions.count(option))
            throw TUsageError("option " + option + " does not go with " + line.Command);
    const size_t count = line.Operands.size();
    // "extract a.umod" has one operand where the open row asks for at least two, and is told
    // "extract takes at least 2 arguments". For list, two operands are too many, since its row is
    // not open.
    if (count < command->OperandCount || (!command->Open && count > command->OperandCount))
        throw TUsageError(line.Command + " takes " + (command->Open ? "at least " : "") +
                          std::to_string(command->OperandCount) +
                          (command->OperandCount == 1 ? " argument" : " arguments"));
    return *command;
}

}  // namespace

// Parses the arguments, answers --help and --version, and otherwise runs the checked command and
// returns its status. The two options are handled before any check, so they work without a command
// or beside a wrong one; when both are given, --help wins.
int RunCli(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    const TCommandLine line = Parse(arguments);
    if (line.Has("--help")) {
        out << kUsage;
        return 0;
    }
    if (line.Has("--version")) {
        out << kProgram << ' ' << TARNWICK_VERSION << '\n';
        return 0;
    }
    try {
        // The check and the command share one try block, so a usage error that a command finds
        // late, such as a bad --seconds value, is reported like one found by CheckedCommand.
        return CheckedCommand(line).Run(line, out);
    } catch (const TUsageError& error) {
        // This handler has to stay ahead of the one for std::exception, which is a base of
        // TUsageError and would otherwise catch it and return 1.
        err << kProgram << ": " << error.what() << " (see tarnwick-cli --help)\n";
        return 2;
    } catch (const std::exception& error) {
        err << kProgram << ": " << error.what() << '\n';
        return 1;
    }
}
