// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "install/mNativeInstall.h"

#include "install/mArchiveIntegrity.h"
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
#include <memory>
#include <unordered_map>
#include <unordered_set>

namespace {

constexpr size_t kMaxManifestSize = 16u << 20;
const char* const kJournalName = ".tarnwick-transaction";
const char* const kRefCounts = "RefCounts";
const char* const kRefCountKey = "File:";

// Tarnwick's own lines of a record, after the setup program's ones (which
// it keeps as unknown): what a removal takes back beyond the files.
const char* const kFolderMade = "TarnwickFolder";         // a folder of the game folder
const char* const kIniFileMade = "TarnwickIniFile";       // an ini file, as the edits name it
const char* const kIniSectionMade = "TarnwickIniSection"; // File,Section
const char* const kIniAdded = "TarnwickIniAdded";         // an edit's line that was added
const char* const kIniReplaced = "TarnwickIniReplaced";   // an edit's value that replaced ...
const char* const kIniWas = "TarnwickIniWas";             // ... this one, on the line after it

// Per-user folders of the native builds' ini files, by master product.
const std::pair<const char*, const char*> kPerUserFolders[] = {
    {"UnrealTournament", "/.utpg/System"},
    {"UT2004", "/.ut2004/System"},
};

std::string Shown(const std::string& text) {
    return ShownEntryName(text);
}

bool IsTrue(const std::string& text) {
    return SameTextAscii(text, "True") || text == "1";
}

bool IsKey(const std::string& key, const char* name) {
    return SameTextAscii(key, name);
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
bool IsGameManifest(const std::string& name) {
    const std::string key = NameKey(name);
    return key == "system\\manifest.ini" || key == "system\\manifest.int";
}

bool IsJournal(const std::string& name) {
    return NameKey(name) == NameKey(std::string("System\\") + kJournalName);
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// A blank at either end of a folder or file name: the ini functions of both
// programs trim it off a record's line, which then names another file.
bool HasBlankEdges(const std::string& name) {
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of("\\/", start);
        if (end == std::string::npos) end = name.size();
        if (end > start && (IsBlank(name[start]) || IsBlank(name[end - 1]))) return true;
        start = end + 1;
    }
    return false;
}

// A name of the game folder from a manifest or an archive: one that leads
// out of it, or that the system would read as another, is refused.
void CheckName(const std::string& name, const TNativeProgress& progress) {
    if (HasBlankEdges(name)) throw Exception(progress.Message(nmBlankName, {Shown(name)}));
    if (LeavesFolder(name) || HasControlCharacters(name)) RaiseRefusedEntry(name);
}

// The leading number of a version ("469d" is 469); none when it has no digits.
std::optional<long> VersionNumber(const std::string& version) {
    size_t digits = 0;
    while (digits < version.size() && digits < 9 && version[digits] >= '0' && version[digits] <= '9') ++digits;
    if (digits == 0) return std::nullopt;
    return std::strtol(version.substr(0, digits).c_str(), nullptr, 10);
}

std::string ParentOf(const std::string& nativePath) {
    return nativePath.substr(0, nativePath.rfind('/'));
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

// Calls `item` for every key line of the groups, in order; a Group= line
// takes the place of its group's lines, and every group comes once. The
// groups `wanted` refuses are left out.
void VisitGroups(const TIniLines& ini, const std::vector<std::string>& groups,
                 const std::function<bool(const std::string&)>& wanted,
                 const std::function<void(const std::string& key, const std::string& value)>& item) {
    struct TFrame {
        std::vector<std::pair<std::string, std::string>> Pairs;
        size_t Next = 0;
    };
    std::vector<TFrame> stack(1);
    for (const std::string& group : groups) stack[0].Pairs.emplace_back("Group", group);
    std::unordered_set<std::string> visited;
    while (!stack.empty()) {
        if (stack.back().Next == stack.back().Pairs.size()) {
            stack.pop_back();
            continue;
        }
        const auto [key, value] = stack.back().Pairs[stack.back().Next++];
        if (!IsKey(key, "Group"))
            item(key, value);
        else if (visited.insert(LowerAscii(value)).second && wanted(value))
            stack.push_back({ini.Pairs(value)});
    }
}

// The file a File= or Copy= line names: the Src of an item, else the line's value.
std::string ListedFile(const std::string& value) {
    return !value.empty() && value.front() == '(' ? ItemField(value, "Src") : value;
}

// What the game's System\Manifest.ini says: the game and its version, and
// the groups that [Setup] names, told apart into the game's own groups and
// the products installed. A server's manifest names the game in
// [Setup] Product= (with IsMasterProduct=True); an installed client's names
// it in MasterProduct=, which the setup program also writes for a product it
// installs into a server, further down, so only the first one is the game.
class TGameManifest {
public:
    explicit TGameManifest(const TIniLines& ini) : FIni(ini) {
        const std::optional<std::string> product = ini.FirstValue("Setup", "Product");
        Game = product.value_or(ini.FirstValue("Setup", "MasterProduct").value_or(""));
        Version = (product ? ini.FirstValue("Setup", "Version") : ini.FirstValue(Game, "Version")).value_or("");
        IsMasterProduct = IsTrue(ini.FirstValue("Setup", "IsMasterProduct").value_or(""));
        for (const std::string& group : ini.Values("Setup", "Group")) FGroups.insert(LowerAscii(group));
    }

    bool IsGame(const std::string& name) const { return !Game.empty() && SameTextAscii(name, Game); }
    // A group of the game's own: one without a record, or one whose section
    // lists items or further groups, as only the game's do.
    bool IsGameGroup(const std::string& name) const {
        if (!FGroups.count(LowerAscii(name)) || IsGame(name)) return false;
        if (!FIni.SectionExists(name)) return true;
        for (const auto& [key, value] : FIni.Pairs(name))
            if (IsKey(key, "Group") || ((IsKey(key, "File") || IsKey(key, "Copy")) && value.rfind('(', 0) == 0))
                return true;
        return false;
    }
    bool IsProduct(const std::string& name) const {
        return FGroups.count(LowerAscii(name)) && !IsGame(name) && !IsGameGroup(name);
    }
    bool IsInstalled(const std::string& name) const { return IsGame(name) || IsProduct(name); }
    std::string VersionOf(const std::string& name) const {
        return IsGame(name) ? Version : FIni.FirstValue(name, "Version").value_or("");
    }
    // The groups of [Setup] but one.
    std::vector<std::string> GroupsBut(const std::string& except) const {
        std::vector<std::string> groups;
        for (const std::string& group : FIni.Values("Setup", "Group"))
            if (!SameTextAscii(group, except)) groups.push_back(group);
        return groups;
    }
    // Every file that the game's groups and the other products list, in
    // bare or item form, through nested groups.
    std::unordered_set<std::string> FilesListedBut(const std::string& except) const {
        std::unordered_set<std::string> files;
        VisitGroups(
            FIni, GroupsBut(except), [](const std::string&) { return true; },
            [&](const std::string& key, const std::string& value) {
                if (IsKey(key, "File") || IsKey(key, "Copy")) files.insert(NameKey(ListedFile(value)));
            });
        return files;
    }
    // The values of one of Tarnwick's record keys that the other products' records hold.
    std::unordered_set<std::string> RecordValuesBut(const std::string& except, const char* key) const {
        std::unordered_set<std::string> values;
        for (const std::string& group : GroupsBut(except))
            if (IsProduct(group))
                for (const std::string& value : FIni.Values(group, key)) values.insert(LowerAscii(value));
        return values;
    }

    std::string Game;
    std::string Version;
    bool IsMasterProduct = false;

private:
    const TIniLines& FIni;
    std::unordered_set<std::string> FGroups;  // lower case
};

// One run on a game folder: the journal's lock, taken before anything is
// read and held to the end, and the paths of the game's files.
class TGameRun {
public:
    TGameRun(const std::string& gameFolder, TNativeProgress& progress, bool needsManifest)
        : FProgress(progress), FGameFolder(gameFolder) {
        if (!NativePathExists(FResolver.Resolve(gameFolder)))
            throw Exception(progress.Message(nmNoGameFolder, {gameFolder}));
        const std::string system = FResolver.Resolve(gameFolder + "\\System");
        FManifest = FResolver.ResolveIn(system, "Manifest.ini");
        if (needsManifest && !NativeFileOrLinkExists(FManifest))
            throw Exception(progress.Message(nmNoManifest, {gameFolder}));
        const std::string journal = system + "/" + kJournalName;
        std::vector<std::string> confines = {FResolver.Resolve(gameFolder)};
        for (const auto& [product, folder] : kPerUserFolders) confines.push_back(PerUserIniFolder(product));
        try {
            FTransaction = std::make_unique<TFileTransaction>(journal, confines, [&](TFileTransaction::TIgnored) {
                progress.Notice(progress.Message(nmJournalIgnored, {journal}));
            });
        } catch (const TJournalBusy&) {
            throw Exception(progress.Message(nmBusy, {journal}));
        }
    }

    TIniLines ReadManifest() const { return TIniLines::FromBytes(ReadText(FManifest)); }
    // A manifest or ini file that is to be written back: one too large to
    // read whole is refused rather than cut short.
    std::string ReadText(const std::string& nativePath) const {
        std::string bytes;
        if (!TryReadFileHead(nativePath, kMaxManifestSize + 1, bytes))
            RaiseFileError("Cannot open file", nativePath, errno);
        if (bytes.size() > kMaxManifestSize) throw Exception(FProgress.Message(nmTooLarge, {nativePath}));
        return bytes;
    }
    // Where a path of the game folder is on disk, in the case it has there.
    std::string GameFile(const std::string& name) { return FileIn(FGameFolder, name); }
    std::string FileIn(const std::string& folder, const std::string& name) {
        const std::string joined = JoinEntryPath(folder, name);
        const size_t cut = joined.find_last_of("\\/");
        return FResolver.ResolveIn(FResolver.Resolve(joined.substr(0, cut)), joined.substr(cut + 1));
    }
    // Refuses a native path that leads out of the game folder through a link.
    void CheckInside(const std::string& nativePath) const {
        if (FTransaction->LeadsOutside(nativePath))
            throw Exception(FProgress.Message(nmLeadsOutside, {nativePath}));
    }
    // Creates the missing folders of a native file's path in the
    // transaction, so that a run that is undone takes them away again; the
    // names of those made inside the game folder are added to `made`.
    void MakeFoldersOf(const std::string& nativeFile, std::vector<std::string>& made) {
        std::vector<std::string> missing;
        for (std::string folder = ParentOf(nativeFile); !folder.empty() && !NativePathExists(folder);
             folder = ParentOf(folder))
            missing.push_back(folder);
        const std::string game = FResolver.Resolve(FGameFolder) + "/";
        for (auto folder = missing.rbegin(); folder != missing.rend(); ++folder) {
            FTransaction->MakeFolder(*folder);
            FResolver.Remember(*folder);
            if (folder->rfind(game, 0) != 0) continue;
            std::string name = folder->substr(game.size());
            for (char& c : name)
                if (c == '/') c = '\\';
            made.push_back(name);
        }
    }

    TFileTransaction& Transaction() { return *FTransaction; }
    const std::string& Manifest() const { return FManifest; }
    const std::string& GameFolder() const { return FGameFolder; }
    TPathResolver& Resolver() { return FResolver; }
    TNativeProgress& Progress() { return FProgress; }

private:
    TNativeProgress& FProgress;
    std::string FGameFolder;
    TPathResolver FResolver;
    std::string FManifest;
    std::unique_ptr<TFileTransaction> FTransaction;
};

void CheckIniEdit(const TIniEdit& edit, const TNativeProgress& progress) {
    // A key that starts as a section header or a comment would not be read
    // back as the key.
    const size_t first = edit.Key.find_first_not_of(" \t");
    const char lead = first == std::string::npos ? '\0' : edit.Key[first];
    if (edit.Section.find_first_of("[]") != std::string::npos || HasControlCharacters(edit.Text()) || lead == '\0' ||
        lead == '[' || lead == ';')
        throw Exception(progress.Message(nmIniEditRefused, {Shown(edit.Text())}));
}

std::string IniEditShown(const TIniEdit& edit, const char* done) {
    return edit.File + " [" + edit.Section + "] " + edit.Key + "=" + edit.Value + done;
}

// The ini files of one run: each loaded once, changed in memory, written in
// the transaction.
class TIniFiles {
public:
    TIniFiles(TGameRun& run, const std::string& master) : FRun(run), FMaster(master) {}

    // The file an edit names (a bare name is one of the game's System
    // folder, or of the user's own folder where a native build keeps it).
    TIniLines& Of(const std::string& file) {
        const std::string path = PathOf(file);
        auto found = FFiles.find(path);
        if (found != FFiles.end()) return found->second.Lines;
        FRun.CheckInside(path);
        const bool existed = NativeFileOrLinkExists(path);
        FOrder.push_back(path);
        return FFiles.emplace(path, TFile{TIniLines::FromBytes(existed ? FRun.ReadText(path) : ""), existed, {}, false})
            .first->second.Lines;
    }
    bool Existed(const std::string& file) { return FFiles.at(PathOf(file)).Existed; }
    // `done` follows the edit's text: "" for an edit made, " removed" or
    // " restored" for one taken back.
    void Note(const TIniEdit& edit, const char* done = "") {
        FFiles.at(PathOf(edit.File)).Shown.push_back(IniEditShown(edit, done));
    }
    // A file that an installation made goes when its edits are taken back
    // and nothing is left in it.
    void RemoveWhenEmpty(const std::string& file) {
        TFile& found = FFiles.at(PathOf(file));
        found.Remove = found.Lines.Empty();
    }
    // Writes every changed file, or removes it.
    void Stage(std::vector<std::string>& foldersMade) {
        for (const std::string& path : FOrder) {
            const TFile& file = FFiles.at(path);
            if (file.Remove) {
                if (file.Existed) FRun.Transaction().StageRemoval(path);
            } else if (!file.Shown.empty()) {
                FRun.MakeFoldersOf(path, foldersMade);
                FRun.Transaction().StageBytes(path, file.Lines.ToBytes());
            }
        }
    }
    // What a file's change means, once the file is in place.
    const std::vector<std::string>* ShownFor(const std::string& path) const {
        auto found = FFiles.find(path);
        return found == FFiles.end() ? nullptr : &found->second.Shown;
    }

private:
    struct TFile {
        TIniLines Lines;
        bool Existed;
        std::vector<std::string> Shown;
        bool Remove = false;
    };
    std::string PathOf(const std::string& file) {
        CheckName(file, FRun.Progress());
        if (file.find_first_of("\\/") != std::string::npos) return FRun.GameFile(file);
        const std::string perUser = PerUserIniFolder(FMaster);
        if (!perUser.empty()) {
            TPathResolver& resolver = FRun.Resolver();
            const std::string candidate = resolver.ResolveIn(resolver.Resolve(perUser), file);
            if (NativeFileOrLinkExists(candidate)) return candidate;
        }
        return FRun.FileIn(FRun.GameFolder() + "\\System", file);
    }

    TGameRun& FRun;
    std::string FMaster;
    std::unordered_map<std::string, TFile> FFiles;
    std::vector<std::string> FOrder;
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
    std::unordered_map<std::string, std::pair<std::string, bool>> FNames;
};

// Edits grouped by file and then by section, each group in the order of its
// first edit, so that every section is gone through once.
template <typename TItem>
using TBySection = std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::vector<TItem>>>>>;

template <typename TItem>
TBySection<TItem> GroupBySection(const std::vector<TItem>& items, const std::function<const TIniEdit&(const TItem&)>& edit) {
    TBySection<TItem> groups;
    std::unordered_map<std::string, size_t> files;
    std::unordered_map<std::string, std::pair<size_t, size_t>> sections;
    for (const TItem& item : items) {
        const TIniEdit& e = edit(item);
        const std::string fileKey = NameKey(e.File);
        auto file = files.emplace(fileKey, groups.size());
        if (file.second) groups.push_back({e.File, {}});
        auto& fileSections = groups[file.first->second].second;
        auto section = sections.emplace(fileKey + "," + LowerAscii(e.Section), std::make_pair(file.first->second, fileSections.size()));
        if (section.second) fileSections.push_back({e.Section, {}});
        fileSections[section.first->second.second].second.push_back(item);
    }
    return groups;
}

// Applies the edits as the setup program does: AddIni= adds a value once;
// Ini= replaces a key's one line in place, adds a line after the last one of
// a key that has several, and adds the key (and its section) when missing.
// Returns the record's lines for taking them back. A value that is there
// already and that another product's record counts as added is counted here
// too, so that the line stays while either product is installed.
std::vector<std::string> ApplyIniEdits(const std::vector<TIniEdit>& edits, TIniFiles& files,
                                       const std::unordered_set<std::string>& sharedAdds, TNativeProgress& progress) {
    for (const TIniEdit& edit : edits) CheckIniEdit(edit, progress);
    std::vector<std::string> record;
    const auto grouped = GroupBySection<TIniEdit>(edits, [](const TIniEdit& edit) -> const TIniEdit& { return edit; });
    for (const auto& [file, sections] : grouped) {
        TIniLines& ini = files.Of(file);
        if (!files.Existed(file)) record.push_back(std::string(kIniFileMade) + "=" + file);
        for (const auto& [section, sectionEdits] : sections) {
            if (!ini.SectionExists(section)) record.push_back(std::string(kIniSectionMade) + "=" + file + "," + section);
            TSectionEdit lines(ini, section);
            for (const TIniEdit& edit : sectionEdits) {
                const size_t count = lines.Count(edit.Key);
                if (!edit.Add && count == 1) {
                    const std::string before = *lines.FirstValue(edit.Key);
                    if (SameTextAscii(before, edit.Value)) continue;
                    lines.SetFirst(edit.Key, edit.Value);
                    TIniEdit previous = edit;
                    previous.Value = before;
                    record.push_back(std::string(kIniReplaced) + "=" + edit.Text());
                    record.push_back(std::string(kIniWas) + "=" + previous.Text());
                    files.Note(edit);
                    continue;
                }
                if (lines.Has(edit.Key, edit.Value)) {
                    if (sharedAdds.count(LowerAscii(edit.Text())))
                        record.push_back(std::string(kIniAdded) + "=" + edit.Text());
                    continue;
                }
                lines.AddAfterLast(edit.Key, edit.Value);
                record.push_back(std::string(kIniAdded) + "=" + edit.Text());
                files.Note(edit);
            }
            lines.Finish();
        }
    }
    return record;
}

// A line of a record's ini part that is taken back.
struct TTakeBack {
    TIniEdit Edit;
    std::optional<std::string> Was;  // a replaced value's previous one
};

// Takes back the ini edits of a record, in the reverse order of their
// making: an added line goes unless another product counts it too; a
// replaced value comes back while the key still holds the written one. A
// section or file the installation made goes when nothing is left in it.
void TakeBackIniEdits(const std::vector<std::pair<std::string, std::string>>& record, TIniFiles& files,
                      const std::unordered_set<std::string>& sharedAdds, TNativeProgress& progress) {
    std::vector<TTakeBack> items;
    std::unordered_set<std::string> sectionsMade, filesMade;
    for (size_t i = 0; i < record.size(); ++i) {
        const auto& [key, value] = record[i];
        TIniEdit edit;
        if (IsKey(key, kIniFileMade)) filesMade.insert(NameKey(value));
        if (IsKey(key, kIniSectionMade)) sectionsMade.insert(LowerAscii(value));
        if (IsKey(key, kIniAdded) && ParseIniEdit(value, true, edit)) items.push_back({edit, std::nullopt});
        TIniEdit was;
        if (IsKey(key, kIniReplaced) && ParseIniEdit(value, false, edit) && i + 1 < record.size() &&
            IsKey(record[i + 1].first, kIniWas) && ParseIniEdit(record[i + 1].second, false, was))
            items.push_back({edit, was.Value});
    }
    for (const TTakeBack& item : items) CheckIniEdit(item.Edit, progress);
    const auto grouped = GroupBySection<TTakeBack>(items, [](const TTakeBack& item) -> const TIniEdit& { return item.Edit; });
    for (const auto& [file, sections] : grouped) {
        TIniLines& ini = files.Of(file);
        for (const auto& [section, sectionItems] : sections) {
            if (!ini.SectionExists(section)) continue;
            TSectionEdit lines(ini, section);
            std::vector<std::pair<TIniEdit, const char*>> done;
            for (auto item = sectionItems.rbegin(); item != sectionItems.rend(); ++item) {
                TIniEdit edit = item->Edit;
                if (!item->Was) {
                    if (!sharedAdds.count(LowerAscii(edit.Text())) && lines.RemoveLast(edit.Key, edit.Value))
                        done.emplace_back(edit, " removed");
                } else if (lines.Replace(edit.Key, edit.Value, *item->Was)) {
                    edit.Value = *item->Was;
                    done.emplace_back(edit, " restored");
                }
            }
            lines.Finish();
            // Shown in the order the record lists them.
            for (auto note = done.rbegin(); note != done.rend(); ++note) files.Note(note->first, note->second);
            if (!lines.HasKeys() && sectionsMade.count(LowerAscii(file + "," + section))) ini.RemoveSection(section);
        }
        if (filesMade.count(NameKey(file))) files.RemoveWhenEmpty(file);
    }
}

// A product's record as either program wrote it.
struct TRecord {
    std::vector<std::string> Files;
    std::vector<std::pair<std::string, std::string>> Lines;  // Tarnwick's own, in order
};

// The record's lines, every file name checked, so that no line naming a file
// outside the game folder, or another file once its blanks are trimmed,
// reaches a removal.
TRecord ReadRecord(TIniLines& game, const std::string& product, const TNativeProgress& progress) {
    TRecord record;
    const std::vector<TIniLine>* body = game.Body(product);
    if (!body) return record;
    std::string key, value;
    for (const TIniLine& line : *body) {
        if (!SplitKeyLine(line.Text, key, value)) continue;
        if (IsKey(key, "File")) {
            CheckName(line.Text.substr(line.Text.find('=') + 1), progress);
            record.Files.push_back(value);
        } else if (IsKey(key, kFolderMade)) {
            CheckName(value, progress);
            record.Lines.emplace_back(key, value);
        } else if (LowerAscii(key).rfind("tarnwick", 0) == 0) {
            record.Lines.emplace_back(key, value);
        }
    }
    return record;
}

void CheckProduct(const std::string& product, const TGameManifest& game, const TNativeProgress& progress) {
    if (product.empty()) throw Exception(progress.Message(nmNoProduct));
    if (product.find_first_of("[]=") != std::string::npos || HasControlCharacters(product) ||
        HasBlankEdges(product) || IsKey(product, "Setup") || IsKey(product, kRefCounts))
        throw Exception(progress.Message(nmProductRefused, {Shown(product)}));
    if (game.IsGame(product) || game.IsGameGroup(product))
        throw Exception(progress.Message(nmNotAProduct, {Shown(product)}));
}

// A requirement is met by the game or by an installed product; a version is
// refused only when the one installed is known and older.
void CheckRequirements(const TUmodManifest& mod, const TGameManifest& game, const TNativeProgress& progress) {
    for (const TManifestRequirement& requirement : mod.Requirements) {
        if (!game.IsInstalled(requirement.Product))
            throw Exception(progress.Message(nmRequires, {Shown(requirement.Product)}));
        const std::string installed = game.VersionOf(requirement.Product);
        const std::optional<long> have = VersionNumber(installed), need = VersionNumber(requirement.Version);
        if (have && need && *have < *need)
            throw Exception(progress.Message(nmRequiresVersion,
                                             {Shown(requirement.Product), requirement.Version, installed}));
    }
}

struct TEntryToInstall {
    int Index;
    std::string Name;
};

// The entries the manifest's items name, in order and each once; the
// archive's own manifest files are left out.
std::vector<TEntryToInstall> EntriesToInstall(const TUMOD& archive, const TUmodManifest& mod,
                                              const TNativeProgress& progress) {
    std::unordered_map<std::string, int> byName;
    for (int i = archive.GetFileCount() - 1; i >= 0; --i)
        byName[NameKey(std::string(EntryNameOf(archive.GetFileName(i))))] = i;
    std::vector<TEntryToInstall> entries;
    std::unordered_set<std::string> taken, sources;
    const auto take = [&](int index) {
        const std::string name(EntryNameOf(archive.GetFileName(index)));
        if (!IsGameManifest(name) && taken.insert(NameKey(name)).second) entries.push_back({index, name});
    };
    for (const std::string& source : mod.Sources) {
        if (!sources.insert(NameKey(source)).second) continue;
        CheckName(source, progress);
        bool found = false;
        if (source.find_first_of("*?") != std::string::npos) {
            for (int i = 0; i < archive.GetFileCount(); ++i)
                if (MatchesWildcard(source, std::string(EntryNameOf(archive.GetFileName(i))))) {
                    found = true;
                    take(i);
                }
        } else if (auto entry = byName.find(NameKey(source)); entry != byName.end()) {
            found = true;
            take(entry->second);
        }
        if (!found) throw Exception(progress.Message(nmNoFileFor, {Shown(source)}));
    }
    for (const TEntryToInstall& entry : entries) {
        CheckName(entry.Name, progress);
        if (IsJournal(entry.Name)) RaiseRefusedEntry(entry.Name);
    }
    return entries;
}

// The reference counts of [RefCounts], "File:<path>=<n>", kept as the setup
// program keeps them: a key matches in any letter case and keeps its stored
// spelling, a new one is added at the section's end, and one that reaches 0
// goes.
class TRefCounts {
public:
    explicit TRefCounts(TIniLines& game) : FGame(game), FExisted(game.SectionExists(kRefCounts)) {}
    void Add(const std::string& file) {
        TSectionEdit& lines = Lines();
        const std::string key = kRefCountKey + file;
        if (const std::optional<std::string> count = lines.FirstValue(key))
            lines.SetFirst(key, std::to_string(StrToIntDef(*count, 0) + 1));
        else
            lines.AddAfterLast(key, "1");
    }
    // True while the count stays above 0.
    bool Remove(const std::string& file) {
        if (!FExisted) return false;
        TSectionEdit& lines = Lines();
        const std::string key = kRefCountKey + file;
        const std::optional<std::string> count = lines.FirstValue(key);
        if (!count) return false;
        const int left = StrToIntDef(*count, 0) - 1;
        if (left > 0) {
            lines.SetFirst(key, std::to_string(left));
            return true;
        }
        lines.RemoveLast(key, *count);
        return false;
    }
    // Writes the counts back; a section left without counts goes.
    void Finish() {
        if (!FLines) return;
        FLines->Finish();
        if (!FLines->HasKeys()) FGame.RemoveSection(kRefCounts);
    }

private:
    TSectionEdit& Lines() {
        // A new section ends with a blank line, as the records do.
        if (!FGame.SectionExists(kRefCounts)) FGame.AppendSection(kRefCounts, {""});
        if (!FLines) FLines = std::make_unique<TSectionEdit>(FGame, kRefCounts);
        return *FLines;
    }
    TIniLines& FGame;
    bool FExisted;
    std::unique_ptr<TSectionEdit> FLines;
};

// The record of a product, in the setup program's form and order: its
// files, Caption, Version, Requires, then Tarnwick's own lines, and a blank
// line after it.
std::vector<std::string> RecordLines(const std::string& caption, const TUmodManifest& mod,
                                     const std::vector<std::string>& files,
                                     const std::vector<std::pair<std::string, std::string>>& own) {
    std::vector<std::string> lines;
    for (const std::string& file : files) lines.push_back("File=" + file);
    lines.push_back("Caption=" + caption);
    if (!mod.Version.empty()) lines.push_back("Version=" + mod.Version);
    for (const TManifestRequirement& requirement : mod.Requirements) lines.push_back("Requires=" + requirement.Product);
    for (const auto& [key, value] : own) lines.push_back(key + "=" + value);
    lines.push_back("");
    return lines;
}

void WriteRecord(TIniLines& game, const std::string& product, const std::vector<std::string>& lines) {
    std::vector<TIniLine>* body = game.Body(product);
    if (!body) {
        game.AppendSection(product, lines);
        return;
    }
    body->clear();
    for (const std::string& line : lines) body->push_back(game.NewLine(line));
}

std::vector<std::pair<std::string, std::string>> Lines(const char* key, const std::vector<std::string>& values) {
    std::vector<std::pair<std::string, std::string>> lines;
    for (const std::string& value : values) lines.emplace_back(key, value);
    return lines;
}

std::vector<std::pair<std::string, std::string>> SplitLines(const std::vector<std::string>& lines) {
    std::vector<std::pair<std::string, std::string>> pairs;
    std::string key, value;
    for (const std::string& line : lines)
        if (SplitKeyLine(line, key, value)) pairs.emplace_back(key, value);
    return pairs;
}

}  // namespace

std::string TNativeProgress::Message(int key, const std::vector<std::string>& values) const {
    std::string text = FTexts ? FTexts(key) : std::string();
    if (text.empty()) {
        // A language file without the text still says what happened.
        text = "SomeStuff " + std::to_string(key);
        for (size_t i = 0; i < values.size(); ++i) text += " %" + std::to_string(i + 1);
    }
    std::string message;
    for (size_t i = 0; i < text.size(); ++i) {
        const size_t n = i + 1 < text.size() ? static_cast<size_t>(text[i + 1] - '0') : 0;
        if (text[i] == '%' && n >= 1 && n <= values.size()) {
            message += values[n - 1];
            ++i;
        } else {
            message += text[i];
        }
    }
    return message;
}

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
    std::unordered_set<std::string> required;
    for (const std::string& section : manifest.Values("Setup", "Requires")) {
        const std::string product = manifest.FirstValue(section, "Product").value_or("");
        if (!product.empty() && required.insert(LowerAscii(product)).second)
            mod.Requirements.push_back({product, manifest.FirstValue(section, "Version").value_or("")});
    }
    const auto chosen = [&](const std::string& group) {
        return !IsTrue(manifest.FirstValue(group, "Optional").value_or("")) ||
               IsTrue(manifest.FirstValue(group, "Selected").value_or("True"));
    };
    VisitGroups(manifest, manifest.Values("Setup", "Group"), chosen,
                [&](const std::string& key, const std::string& value) {
                    TIniEdit edit;
                    if (IsKey(key, "File") || IsKey(key, "Copy")) {
                        const std::string source = ItemField(value, "Src");
                        if (!source.empty()) mod.Sources.push_back(source);
                    } else if ((IsKey(key, "AddIni") || IsKey(key, "Ini")) &&
                               ParseIniEdit(value, IsKey(key, "AddIni"), edit)) {
                        mod.IniEdits.push_back(edit);
                    }
                });
    return mod;
}

std::string PerUserIniFolder(const std::string& masterProduct) {
    const char* home = std::getenv("HOME");
    if (!home || !*home) return {};
    for (const auto& [product, folder] : kPerUserFolders)
        if (SameTextAscii(masterProduct, product)) return std::string(home) + folder;
    return {};
}

void RecoverNative(const std::string& gameFolder, TNativeProgress& progress) {
    if (!NativePathExists(ResolveCase(gameFolder + "\\System"))) return;
    TGameRun run(gameFolder, progress, false);
    run.Transaction().Finish();
}

std::string NativeInstall(const TUMOD& archive, const std::string& gameFolder, TNativeProgress& progress) {
    // A damaged archive would install damaged files.
    CheckArchiveChecksum(archive);
    TGameRun run(gameFolder, progress, true);
    TIniLines game = run.ReadManifest();
    const TGameManifest known(game);
    const TUmodManifest mod = ParseUmodManifest(TIniLines::FromBytes(EntryText(archive, "System\\Manifest.ini")));
    CheckProduct(mod.Product, known, progress);
    const bool installedBefore = known.IsProduct(mod.Product);
    CheckRequirements(mod, known, progress);
    const std::vector<TEntryToInstall> entries = EntriesToInstall(archive, mod, progress);
    std::vector<int> indices;
    for (const TEntryToInstall& entry : entries) indices.push_back(entry.Index);
    // As extraction does: entries sharing their data could write far more
    // than the archive holds.
    if (!OverlappingEntries(archive, indices).empty()) throw Exception(progress.Message(nmSharedData));
    std::vector<std::string> targets;
    for (const TEntryToInstall& entry : entries) {
        targets.push_back(run.GameFile(entry.Name));
        run.CheckInside(ParentOf(targets.back()));
    }

    // A product installed again keeps what its record had, so that its
    // removal still takes it all back; only files new to it are counted.
    const TRecord old = ReadRecord(game, mod.Product, progress);
    std::unordered_set<std::string> recorded;
    for (const std::string& file : old.Files) recorded.insert(NameKey(file));
    TIniFiles iniFiles(run, known.Game);
    std::vector<std::pair<std::string, std::string>> own = old.Lines;
    const std::vector<std::string> iniLines =
        ApplyIniEdits(mod.IniEdits, iniFiles, known.RecordValuesBut(mod.Product, kIniAdded), progress);
    for (const auto& line : SplitLines(iniLines)) own.push_back(line);

    std::vector<std::string> foldersMade;
    TCommitReport report(progress, iniFiles);
    progress.SetMaximum(static_cast<int>(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i) {
        // Resolved again: a folder made for an earlier file takes this one.
        const std::string target = run.GameFile(entries[i].Name);
        run.MakeFoldersOf(target, foldersMade);
        run.Transaction().StageFile(target,
                                    [&](TOutputStream& out) { archive.ExtractToStream(entries[i].Index, out); });
        report.File(target, entries[i].Name, false);
        progress.Staged(entries[i].Name);
    }
    iniFiles.Stage(foldersMade);
    for (const auto& line : Lines(kFolderMade, foldersMade)) own.push_back(line);

    std::vector<std::string> files, counted;
    std::unordered_set<std::string> installed;
    for (const TEntryToInstall& entry : entries) {
        files.push_back(entry.Name);
        installed.insert(NameKey(entry.Name));
        if (recorded.insert(NameKey(entry.Name)).second) counted.push_back(entry.Name);
    }
    for (const std::string& file : old.Files)
        if (!installed.count(NameKey(file))) files.push_back(file);
    if (!installedBefore) {
        std::vector<std::string> setup = {"Group=" + mod.Product};
        // The setup program's way with a server's manifest; the game stays
        // the one [Setup] Product= names.
        if (known.IsMasterProduct) setup.push_back("MasterProduct=" + mod.Product);
        game.AppendToSection("Setup", setup);
    }
    const std::string caption = archive.GetManifestInfo()[mfLocalProduct];
    WriteRecord(game, mod.Product, RecordLines(caption.empty() ? mod.Product : caption, mod, files, own));
    TRefCounts counts(game);
    for (const std::string& file : counted) counts.Add(file);
    counts.Finish();

    run.Transaction().StageBytes(run.Manifest(), game.ToBytes());
    run.Transaction().Commit([&](const std::string& target) { report(target); });
    return mod.Product;
}

void NativeUninstall(const std::string& gameFolder, const std::string& product, TNativeProgress& progress) {
    TGameRun run(gameFolder, progress, true);
    TIniLines game = run.ReadManifest();
    const TGameManifest known(game);
    if (known.IsGame(product) || known.IsGameGroup(product))
        throw Exception(progress.Message(nmNotAProduct, {Shown(product)}));
    if (!known.IsProduct(product)) throw Exception(progress.Message(nmNotInstalled, {Shown(product)}));

    const TRecord record = ReadRecord(game, product, progress);
    const std::unordered_set<std::string> listed = known.FilesListedBut(product);
    TIniFiles iniFiles(run, known.Game);
    TakeBackIniEdits(record.Lines, iniFiles, known.RecordValuesBut(product, kIniAdded), progress);
    std::vector<std::pair<std::string, std::string>> removals;  // native, name
    TRefCounts counts(game);
    for (const std::string& file : record.Files) {
        if (IsGameManifest(file) || IsJournal(file)) continue;
        const std::string native = run.GameFile(file);
        run.CheckInside(ParentOf(native));
        // The counts decide as for the setup program; where they are missing
        // or wrong, a file that others list stays all the same.
        const bool counted = counts.Remove(file);
        if (!counted && !listed.count(NameKey(file)) && NativeFileOrLinkExists(native))
            removals.emplace_back(native, file);
    }
    counts.Finish();
    std::vector<std::string> folders;
    for (const auto& [key, value] : record.Lines)
        if (IsKey(key, kFolderMade)) {
            folders.push_back(run.GameFile(value));
            run.CheckInside(ParentOf(folders.back()));
        }
    TSectionEdit setup(game, "Setup");
    while (setup.RemoveLast("Group", product)) {
    }
    while (setup.RemoveLast("MasterProduct", product)) {
    }
    setup.Finish();
    game.RemoveSection(product);

    std::vector<std::string> unused;
    TCommitReport report(progress, iniFiles);
    progress.SetMaximum(static_cast<int>(removals.size()));
    for (const auto& [native, name] : removals) {
        run.Transaction().StageRemoval(native);
        report.File(native, name, true);
    }
    iniFiles.Stage(unused);
    for (auto folder = folders.rbegin(); folder != folders.rend(); ++folder)
        run.Transaction().StageFolderRemoval(*folder);
    run.Transaction().StageBytes(run.Manifest(), game.ToBytes());
    run.Transaction().Commit([&](const std::string& target) { report(target); });
}
