#include "install/mNativeInstall.h"

#include "install/mIniLines.h"
#include "platform/Conversions.h"
#include "platform/Exception.h"
#include "platform/FileTransaction.h"
#include "platform/Paths.h"
#include "platform/PathsSystem.h"
#include "platform/TextCodec.h"
#include "umod/mEntryNames.h"
#include "umod/mExtract.h"
#include "umod/ut_umods.h"

#include <cerrno>
#include <cstdlib>
#include <map>
#include <set>

namespace {

constexpr size_t kMaxManifestSize = 16u << 20;
const char* const kJournalName = ".tarnwick-transaction";

std::string Quoted(const std::string& text) {
    return "\"" + ShownEntryName(text) + "\"";
}

bool IsTrue(const std::string& text) {
    return SameTextAscii(text, "True") || text == "1";
}

// A name as a key of comparison: letter case ignored, / taken for \, and
// empty and "." folders dropped, so that System\.\A.u is System\A.u.
std::string NameKey(const std::string& name) {
    std::string key, component;
    const auto flush = [&] {
        if (!component.empty() && component != ".") key += (key.empty() ? "" : "\\") + component;
        component.clear();
    };
    for (char c : LowerAscii(name)) {
        if (c == '/' || c == '\\')
            flush();
        else
            component += c;
    }
    flush();
    return key;
}

// The archive's manifest files are the installer's, and the game's own
// System\Manifest.ini holds the record of everything installed: neither is
// ever replaced by an archive's file.
bool IsGameManifest(const std::string& entryName) {
    const std::string key = NameKey(entryName);
    return key == "system\\manifest.ini" || key == "system\\manifest.int";
}

bool IsJournal(const std::string& name) {
    return NameKey(name) == NameKey(std::string("System\\") + kJournalName);
}

bool Exists(const std::string& nativePath) {
    return NativePathExists(nativePath);
}

bool IsRegularFile(const std::string& nativePath) {
    return NativeFileOrLinkExists(nativePath);
}

// A manifest or ini file that is to be written back: one too large to read
// whole is refused rather than cut short.
std::string ReadTextFile(const std::string& nativePath) {
    std::string bytes;
    if (!TryReadFileHead(nativePath, kMaxManifestSize + 1, bytes))
        RaiseFileError("Cannot open file", nativePath, errno);
    if (bytes.size() > kMaxManifestSize) throw Exception("The file " + nativePath + " is too large to be changed.");
    return bytes;
}

std::string ReadManifestBytes(const std::string& nativePath, const std::string& gameFolder) {
    if (!IsRegularFile(nativePath))
        throw Exception("The game folder " + gameFolder + " holds no System\\Manifest.ini.");
    return ReadTextFile(nativePath);
}

// An entry's text, the entry found in any letter case; empty when missing.
std::string EntryText(const TUMOD& archive, const std::string& name) {
    for (int i = 0; i < archive.GetFileCount(); ++i) {
        if (NameKey(std::string(EntryNameOf(archive.GetFileName(i)))) != NameKey(name)) continue;
        if (archive.GetFileSize(i) > kMaxManifestSize) break;
        TMemoryStream text;
        archive.ExtractToStream(i, text);
        return text.Bytes();
    }
    return {};
}

// The game's System folder and the paths of its manifest and journal.
struct TGamePaths {
    std::string Manifest;
    std::string Journal;
};

TGamePaths GamePaths(TPathResolver& resolver, const std::string& gameFolder) {
    const std::string system = resolver.Resolve(gameFolder + "\\System");
    return {resolver.ResolveIn(system, "Manifest.ini"), system + "/" + kJournalName};
}

// Where a manifest path of the game folder is on disk, in the case it has
// there.
std::string GameFile(TPathResolver& resolver, const std::string& folder, const std::string& name) {
    const std::string joined = JoinEntryPath(folder, name);
    const size_t cut = joined.find_last_of("\\/");
    return resolver.ResolveIn(resolver.Resolve(joined.substr(0, cut)), joined.substr(cut + 1));
}

// Creates the missing folders of a native file's path in the transaction,
// so that a run that is undone takes them away again.
void MakeFoldersOf(const std::string& nativeFile, TPathResolver& resolver, TFileTransaction& transaction) {
    std::vector<std::string> missing;
    for (std::string folder = nativeFile.substr(0, nativeFile.rfind('/')); !folder.empty() && !Exists(folder);
         folder = folder.substr(0, folder.rfind('/')))
        missing.push_back(folder);
    for (auto folder = missing.rbegin(); folder != missing.rend(); ++folder) {
        transaction.MakeFolder(*folder);
        resolver.Remember(*folder);
    }
}

// A bare ini name is one of the game's System folder, or of the user's own
// folder where a native build keeps it; a name with folders is taken from
// the game folder.
std::string IniPath(TPathResolver& resolver, const std::string& gameFolder, const std::string& master,
                    const std::string& file) {
    if (LeavesFolder(file) || HasControlCharacters(file)) RaiseRefusedEntry(file);
    if (file.find_first_of("\\/") == std::string::npos) {
        const std::string perUser = PerUserIniFolder(master);
        if (!perUser.empty()) {
            const std::string candidate = resolver.ResolveIn(resolver.Resolve(perUser), file);
            if (IsRegularFile(candidate)) return candidate;
        }
        return GameFile(resolver, gameFolder + "\\System", file);
    }
    return GameFile(resolver, gameFolder, file);
}

void CheckIniEdit(const TIniEdit& edit) {
    if (edit.Section.find_first_of("[]") != std::string::npos || HasControlCharacters(edit.Text()))
        throw Exception("The ini edit " + Quoted(edit.Text()) + " was refused.");
}

std::string IniEditShown(const TIniEdit& edit, const char* done) {
    return edit.File + " [" + edit.Section + "] " + edit.Key + "=" + edit.Value + done;
}

// The ini files of one run: loaded once, each changed in memory, written in
// the transaction.
class TIniFiles {
public:
    TIniFiles(TPathResolver& resolver, const std::string& gameFolder, const std::string& master)
        : FResolver(resolver), FGameFolder(gameFolder), FMaster(master) {}

    TIniLines& Of(const TIniEdit& edit) {
        const std::string path = IniPath(FResolver, FGameFolder, FMaster, edit.File);
        auto found = FFiles.find(path);
        if (found != FFiles.end()) return found->second;
        return FFiles.emplace(path, TIniLines::FromBytes(Exists(path) ? ReadTextFile(path) : "")).first->second;
    }
    // `done` follows the edit's text: "" for an edit made, " removed" or
    // " restored" for one taken back.
    void Note(const TIniEdit& edit, const char* done = "") {
        FShown[IniPath(FResolver, FGameFolder, FMaster, edit.File)].push_back(IniEditShown(edit, done));
    }
    void Stage(TFileTransaction& transaction) const {
        for (const auto& [path, ini] : FFiles) {
            if (!FShown.count(path)) continue;
            MakeFoldersOf(path, FResolver, transaction);
            transaction.StageBytes(path, ini.ToBytes());
        }
    }
    // What a file's change means, once the file is in place.
    const std::vector<std::string>* ShownFor(const std::string& path) const {
        auto found = FShown.find(path);
        return found == FShown.end() ? nullptr : &found->second;
    }

private:
    TPathResolver& FResolver;
    std::string FGameFolder;
    std::string FMaster;
    std::map<std::string, TIniLines> FFiles;
    std::map<std::string, std::vector<std::string>> FShown;
};

// Reports the end of the commit: files as written or removed, ini edits once
// their file is in place.
class TCommitReport {
public:
    TCommitReport(TNativeProgress& progress, const TIniFiles& ini) : FProgress(progress), FIni(ini) {}
    void File(const std::string& native, const std::string& name, bool removed) { FNames[native] = {name, removed}; }
    void operator()(const std::string& native) {
        auto found = FNames.find(native);
        if (found != FNames.end()) {
            if (found->second.second)
                FProgress.Removed(found->second.first);
            else
                FProgress.Written(found->second.first);
        }
        if (const auto* edits = FIni.ShownFor(native))
            for (const std::string& edit : *edits) FProgress.IniEdited(edit);
    }

private:
    TNativeProgress& FProgress;
    const TIniFiles& FIni;
    std::map<std::string, std::pair<std::string, bool>> FNames;
};

std::string MasterProduct(const TIniLines& game) {
    return game.FirstValue("Setup", "MasterProduct").value_or("");
}

bool IsInstalled(const TIniLines& game, const std::string& product) {
    return SameTextAscii(MasterProduct(game), product) || game.HasValue("Setup", "Group", product);
}

void CheckRequirements(const TUmodManifest& mod, const TIniLines& game) {
    for (const TManifestRequirement& requirement : mod.Requirements) {
        if (!IsInstalled(game, requirement.Product))
            throw Exception("This installation requires " + Quoted(requirement.Product) +
                            ", which is not installed in this game.");
        if (requirement.Version.empty()) continue;
        const std::string installed = game.FirstValue(requirement.Product, "Version").value_or("");
        if (StrToIntDef(installed, 0) < StrToIntDef(requirement.Version, 0))
            throw Exception("This installation requires " + Quoted(requirement.Product) + " version " +
                            requirement.Version + " or later; the game has " +
                            (installed.empty() ? std::string("no version") : "version " + installed) + ".");
    }
}

void CheckProduct(const std::string& product, const TIniLines& game) {
    if (product.empty()) throw Exception("The archive's System\\Manifest.ini names no product.");
    if (product.find_first_of("[]=") != std::string::npos || HasControlCharacters(product))
        throw Exception("The product name " + Quoted(product) + " cannot be recorded and was refused.");
    if (SameTextAscii(product, MasterProduct(game)) || SameTextAscii(product, "Setup"))
        throw Exception("The product " + Quoted(product) + " is the game itself and was refused.");
}

// The entries the manifest's items name, in order and each once; the
// archive's own manifest files are left out.
std::vector<int> EntriesToInstall(const TUMOD& archive, const TUmodManifest& mod) {
    std::vector<int> entries;
    std::set<std::string> taken;
    for (const std::string& source : mod.Sources) {
        if (LeavesFolder(source) || HasControlCharacters(source)) RaiseRefusedEntry(source);
        const bool wildcard = source.find_first_of("*?") != std::string::npos;
        bool found = false;
        for (int i = 0; i < archive.GetFileCount(); ++i) {
            const std::string name(EntryNameOf(archive.GetFileName(i)));
            if (wildcard ? !MatchesWildcard(source, name) : NameKey(name) != NameKey(source)) continue;
            found = true;
            if (!IsGameManifest(name) && taken.insert(NameKey(name)).second) entries.push_back(i);
        }
        if (!found) throw Exception("The archive holds no file for " + Quoted(source) + ".");
    }
    return entries;
}

std::vector<std::string> RecordLines(const std::string& caption, const TUmodManifest& mod,
                                     const std::vector<std::string>& files, const std::vector<std::string>& iniLines) {
    std::vector<std::string> lines;
    if (!caption.empty()) lines.push_back("Caption=" + caption);
    if (!mod.Version.empty()) lines.push_back("Version=" + mod.Version);
    for (const TManifestRequirement& requirement : mod.Requirements) lines.push_back("Requires=" + requirement.Product);
    for (const std::string& file : files) lines.push_back("File=" + file);
    lines.insert(lines.end(), iniLines.begin(), iniLines.end());
    return lines;
}

// The values of a key in the records of every installed product but one.
std::set<std::string> OthersValues(const TIniLines& game, const std::string& product, const std::string& key) {
    std::set<std::string> values;
    for (const std::string& other : game.Values("Setup", "Group"))
        if (!SameTextAscii(other, product))
            for (const std::string& value : game.Values(other, key)) values.insert(NameKey(value));
    return values;
}

// Applies the edits; returns the lines that record them. An added value is
// recorded when this run added it or another product records it too, so
// that a value the game had before is never taken back.
std::vector<std::string> ApplyIniEdits(const std::vector<TIniEdit>& edits, TIniFiles& files, const TIniLines& game,
                                       const std::string& product) {
    const std::set<std::string> sharedAdds = OthersValues(game, product, "AddIni");
    std::vector<std::string> record;
    for (const TIniEdit& edit : edits) {
        CheckIniEdit(edit);
        TIniLines& ini = files.Of(edit);
        if (edit.Add) {
            const bool added = ini.AddValue(edit.Section, edit.Key, edit.Value);
            if (added) files.Note(edit);
            if (added || sharedAdds.count(NameKey(edit.Text()))) record.push_back("AddIni=" + edit.Text());
            continue;
        }
        const std::optional<std::string> before = ini.FirstValue(edit.Section, edit.Key);
        if (before && *before == edit.Value) continue;
        ini.SetValue(edit.Section, edit.Key, edit.Value);
        files.Note(edit);
        record.push_back("Ini=" + edit.Text());
        if (before) {
            TIniEdit previous = edit;
            previous.Value = *before;
            record.push_back("IniBefore=" + previous.Text());
        }
    }
    return record;
}

// Takes back the edits a product's record lists.
void TakeBackIniEdits(const TIniLines& game, const std::string& product, TIniFiles& files) {
    const std::set<std::string> sharedAdds = OthersValues(game, product, "AddIni");
    std::map<std::string, std::string> before;  // "file,Section.Key" -> value
    for (const std::string& text : game.Values(product, "IniBefore")) {
        TIniEdit edit;
        if (ParseIniEdit(text, false, edit))
            before[NameKey(edit.File + "," + edit.Section + "." + edit.Key)] = edit.Value;
    }
    for (const auto& [key, text] : game.Pairs(product)) {
        const bool add = SameTextAscii(key, "AddIni");
        TIniEdit edit;
        if ((!add && !SameTextAscii(key, "Ini")) || !ParseIniEdit(text, add, edit)) continue;
        CheckIniEdit(edit);
        TIniLines& ini = files.Of(edit);
        if (add) {
            if (!sharedAdds.count(NameKey(edit.Text())) && ini.RemoveValue(edit.Section, edit.Key, edit.Value))
                files.Note(edit, " removed");
            continue;
        }
        // A value changed since by someone else stays.
        if (ini.FirstValue(edit.Section, edit.Key) != edit.Value) continue;
        auto previous = before.find(NameKey(edit.File + "," + edit.Section + "." + edit.Key));
        if (previous == before.end()) {
            ini.RemoveKey(edit.Section, edit.Key);
            files.Note(edit, " removed");
            continue;
        }
        edit.Value = previous->second;
        ini.SetValue(edit.Section, edit.Key, edit.Value);
        files.Note(edit, " restored");
    }
}

}  // namespace

std::string TIniEdit::Text() const {
    return File + "," + Section + "." + Key + "=" + Value;
}

bool ParseIniEdit(const std::string& text, bool add, TIniEdit& edit) {
    const size_t comma = text.find(',');
    if (comma == std::string::npos) return false;
    const std::string setting = text.substr(comma + 1);
    const size_t equals = setting.find('=');
    const size_t dot = setting.rfind('.', equals);
    if (equals == std::string::npos || dot == std::string::npos || dot == 0 || dot + 1 >= equals) return false;
    edit = {add, text.substr(0, comma), setting.substr(0, dot), setting.substr(dot + 1, equals - dot - 1),
            setting.substr(equals + 1)};
    return !edit.File.empty();
}

std::string ItemField(const std::string& item, const std::string& field) {
    std::string inner = item;
    if (!inner.empty() && inner.front() == '(') inner.erase(0, 1);
    if (!inner.empty() && inner.back() == ')') inner.pop_back();
    size_t start = 0;
    while (start <= inner.size()) {
        size_t end = inner.find(',', start);
        if (end == std::string::npos) end = inner.size();
        std::string key, value;
        if (SplitKeyLine(inner.substr(start, end - start), key, value) && SameTextAscii(key, field)) {
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
                value = value.substr(1, value.size() - 2);
            return value;
        }
        start = end + 1;
    }
    return {};
}

bool MatchesWildcard(const std::string& pattern, const std::string& name) {
    const std::string p = NameKey(pattern), n = NameKey(name);
    size_t pi = 0, ni = 0, star = std::string::npos, resume = 0;
    while (ni < n.size()) {
        if (pi < p.size() && (p[pi] == '?' || p[pi] == n[ni])) {
            ++pi;
            ++ni;
        } else if (pi < p.size() && p[pi] == '*') {
            star = pi++;
            resume = ni;
        } else if (star != std::string::npos) {
            pi = star + 1;
            ni = ++resume;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == '*') ++pi;
    return pi == p.size();
}

TUmodManifest ParseUmodManifest(const TIniLines& manifest) {
    TUmodManifest mod;
    mod.Product = manifest.FirstValue("Setup", "Product").value_or("");
    mod.Version = manifest.FirstValue("Setup", "Version").value_or("");
    for (const std::string& section : manifest.Values("Setup", "Requires")) {
        const std::string product = manifest.FirstValue(section, "Product").value_or("");
        if (!product.empty())
            mod.Requirements.push_back({product, manifest.FirstValue(section, "Version").value_or("")});
    }
    for (const std::string& group : manifest.Values("Setup", "Group")) {
        if (IsTrue(manifest.FirstValue(group, "Optional").value_or("")) &&
            !IsTrue(manifest.FirstValue(group, "Selected").value_or("True")))
            continue;
        for (const auto& [key, value] : manifest.Pairs(group)) {
            TIniEdit edit;
            if (SameTextAscii(key, "File") || SameTextAscii(key, "Copy")) {
                const std::string source = ItemField(value, "Src");
                if (!source.empty()) mod.Sources.push_back(source);
            } else if ((SameTextAscii(key, "AddIni") || SameTextAscii(key, "Ini")) &&
                       ParseIniEdit(value, SameTextAscii(key, "AddIni"), edit)) {
                mod.IniEdits.push_back(edit);
            }
        }
    }
    return mod;
}

std::string PerUserIniFolder(const std::string& masterProduct) {
    static const std::pair<const char*, const char*> kFolders[] = {
        {"UnrealTournament", "/.utpg/System"},
        {"UT2004", "/.ut2004/System"},
    };
    const char* home = std::getenv("HOME");
    if (!home || !*home) return {};
    for (const auto& [product, folder] : kFolders)
        if (SameTextAscii(masterProduct, product)) return std::string(home) + folder;
    return {};
}

void RecoverNative(const std::string& gameFolder) {
    TPathResolver resolver;
    RecoverTransaction(GamePaths(resolver, gameFolder).Journal);
}

std::string NativeInstall(const TUMOD& archive, const std::string& gameFolder, TNativeProgress& progress) {
    RecoverNative(gameFolder);
    TPathResolver resolver;
    const TGamePaths paths = GamePaths(resolver, gameFolder);
    TIniLines game = TIniLines::FromBytes(ReadManifestBytes(paths.Manifest, gameFolder));
    const TUmodManifest mod = ParseUmodManifest(TIniLines::FromBytes(EntryText(archive, "System\\Manifest.ini")));
    CheckProduct(mod.Product, game);
    CheckRequirements(mod, game);
    const std::vector<int> entries = EntriesToInstall(archive, mod);
    // As extraction does: entries sharing their data could write far more
    // than the archive holds.
    if (!OverlappingEntries(archive, entries).empty())
        throw Exception("Entries of the archive share their data with others, so nothing was installed.");
    std::vector<std::string> names;
    for (int index : entries) {
        names.emplace_back(EntryNameOf(archive.GetFileName(index)));
        if (HasControlCharacters(names.back()) || IsJournal(names.back())) RaiseRefusedEntry(names.back());
    }
    TIniFiles iniFiles(resolver, gameFolder, MasterProduct(game));
    std::vector<std::string> iniRecord = ApplyIniEdits(mod.IniEdits, iniFiles, game, mod.Product);

    // A product installed again keeps the files and ini edits its record
    // had, so that its removal still takes them back.
    std::vector<std::string> recorded = names;
    std::set<std::string> seen;
    for (const std::string& name : names) seen.insert(NameKey(name));
    for (const std::string& file : game.Values(mod.Product, "File"))
        if (seen.insert(NameKey(file)).second) recorded.push_back(file);
    for (const std::string& line : iniRecord) seen.insert(NameKey(line));
    for (const auto& [key, value] : game.Pairs(mod.Product))
        if ((SameTextAscii(key, "AddIni") || SameTextAscii(key, "Ini") || SameTextAscii(key, "IniBefore")) &&
            seen.insert(NameKey(key + "=" + value)).second)
            iniRecord.push_back(key + "=" + value);
    game.AddValue("Setup", "Group", mod.Product);
    game.RemoveSection(mod.Product);
    game.AppendSection(mod.Product, RecordLines(archive.GetManifestInfo()[mfLocalProduct], mod, recorded, iniRecord));

    TFileTransaction transaction(paths.Journal);
    TCommitReport report(progress, iniFiles);
    progress.SetMaximum(static_cast<int>(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i) {
        // Resolved again: a folder made for an earlier file takes this one.
        const std::string target = GameFile(resolver, gameFolder, names[i]);
        MakeFoldersOf(target, resolver, transaction);
        transaction.StageFile(target, [&](TOutputStream& out) { archive.ExtractToStream(entries[i], out); });
        report.File(target, names[i], false);
        progress.Staged(names[i]);
    }
    iniFiles.Stage(transaction);
    transaction.StageBytes(paths.Manifest, game.ToBytes());
    transaction.Commit([&](const std::string& target) { report(target); });
    return mod.Product;
}

void NativeUninstall(const std::string& gameFolder, const std::string& product, TNativeProgress& progress) {
    RecoverNative(gameFolder);
    TPathResolver resolver;
    const TGamePaths paths = GamePaths(resolver, gameFolder);
    TIniLines game = TIniLines::FromBytes(ReadManifestBytes(paths.Manifest, gameFolder));
    if (SameTextAscii(product, MasterProduct(game)))
        throw Exception("The product " + Quoted(product) + " is the game itself and cannot be removed here.");
    if (!game.HasValue("Setup", "Group", product))
        throw Exception("The product " + Quoted(product) + " is not installed in this game.");

    const std::set<std::string> othersFiles = OthersValues(game, product, "File");
    std::vector<std::pair<std::string, std::string>> removals;  // native, name
    for (const std::string& file : game.Values(product, "File")) {
        if (HasControlCharacters(file)) RaiseRefusedEntry(file);
        const std::string native = GameFile(resolver, gameFolder, file);
        if (othersFiles.count(NameKey(file)) || IsGameManifest(file) || IsJournal(file)) continue;
        if (IsRegularFile(native)) removals.emplace_back(native, file);
    }
    TIniFiles iniFiles(resolver, gameFolder, MasterProduct(game));
    TakeBackIniEdits(game, product, iniFiles);
    while (game.RemoveValue("Setup", "Group", product)) {
    }
    game.RemoveSection(product);

    TFileTransaction transaction(paths.Journal);
    TCommitReport report(progress, iniFiles);
    progress.SetMaximum(static_cast<int>(removals.size()));
    for (const auto& [native, name] : removals) {
        transaction.StageRemoval(native);
        report.File(native, name, true);
    }
    iniFiles.Stage(transaction);
    transaction.StageBytes(paths.Manifest, game.ToBytes());
    transaction.Commit([&](const std::string& target) { report(target); });
}
