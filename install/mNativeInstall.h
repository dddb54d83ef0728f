// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <functional>
#include <string>
#include <vector>

class TUMOD;
class TIniLines;

// The messages of native installation: their keys in section SomeStuff of
// the language files. %1, %2 ... in a text stand for the values named.
enum TNativeMessage {
    nmRequires = 50,          // %1 the product required
    nmRequiresVersion = 51,   // %1 the product, %2 the version required, %3 the version there
    nmProductRefused = 52,    // %1 the product's name
    nmNotAProduct = 53,       // %1 the name of the game or one of its groups
    nmNotInstalled = 54,      // %1 the product
    nmNoManifest = 55,        // %1 the game folder
    nmNoFileFor = 56,         // %1 the manifest's source name
    nmSharedData = 57,
    nmIniEditRefused = 58,    // %1 the edit
    nmBusy = 59,              // %1 the journal
    nmTooLarge = 60,          // %1 the file
    nmLeadsOutside = 61,      // %1 the path
    nmJournalIgnored = 62,    // %1 the journal
    nmNoGameFolder = 63,      // %1 the game folder
    nmBlankName = 64,         // %1 the name
    nmInstalling = 65,
    nmRemoving = 66,
    nmInstalled = 67,         // %1 the product
    nmRemoved = 68,           // %1 the product
    nmNoProduct = 69,
};

// The text of a SomeStuff key of a language file.
using TNativeTexts = std::function<std::string(int key)>;

// What an archive's System\Manifest.ini asks to install.
struct TManifestRequirement {
    std::string Product;
    std::string Version;  // empty: any version
};

// An ini edit of AddIni= (a value added beside the others) or Ini= (the
// key's value set): "File,Section.Key=Value".
struct TIniEdit {
    bool Add = true;
    std::string File;
    std::string Section;
    std::string Key;
    std::string Value;
    std::string Text() const;  // as the manifests write it
};

struct TUmodManifest {
    std::string Product;
    std::string Version;
    std::vector<TManifestRequirement> Requirements;  // each product once
    std::vector<std::string> Sources;  // the Src of every File= and Copy= item of the groups installed
    std::vector<TIniEdit> IniEdits;
};

// Reads the [Setup] section (Product, Version, Requires, Group), the
// requirement sections and the group sections, a Group= line inside a group
// naming a further group in its place. A group with Optional=True and
// Selected=False is one the user would have to choose, so it is left out.
TUmodManifest ParseUmodManifest(const TIniLines& manifest);
// "File,Section.Key=Value"; the section is everything before the last dot
// ahead of the "=". False when the text is not in that form.
bool ParseIniEdit(const std::string& text, bool add, TIniEdit& edit);
// One field of an item such as (Src=System\A.u,Size=12,Flags=3).
std::string ItemField(const std::string& item, const std::string& field);
// "*" and "?" as the manifests use them; letter case ignored, / taken for \.
bool MatchesWildcard(const std::string& pattern, const std::string& name);

// The host of a native installation or removal: it gives the message texts
// and shows the progress. Staged comes for each file whose new content is
// written beside its target, Written and Removed once a file is in place or
// gone, IniEdited for each ini change, Notice for something found and left
// alone that the user should hear of.
class TNativeProgress {
public:
    explicit TNativeProgress(TNativeTexts texts) : FTexts(std::move(texts)) {}
    virtual ~TNativeProgress() = default;
    // The message of a key with %1, %2 ... replaced by the values.
    std::string Message(int key, const std::vector<std::string>& values = {}) const;
    virtual void SetMaximum(int maximum) { (void)maximum; }
    virtual void Staged(const std::string& name) { (void)name; }
    virtual void Written(const std::string& name) { (void)name; }
    virtual void Removed(const std::string& name) { (void)name; }
    virtual void IniEdited(const std::string& edit) { (void)edit; }
    virtual void Notice(const std::string& message) { (void)message; }

private:
    TNativeTexts FTexts;
};

// Installs the archive into the native game folder as the game's setup
// program would, so that either program can remove it: the files, the ini
// edits, the product's record and group line in the game's
// System\Manifest.ini, and the reference count of every file. One run holds
// the game folder from before it reads anything to its end. Refuses,
// changing nothing, an unmet requirement or any path that would lead out of
// the game folder. Returns the product's name.
std::string NativeInstall(const TUMOD& archive, const std::string& gameFolder, TNativeProgress& progress);
// Removes a product that the game's System\Manifest.ini records: its files
// whose reference count ends and that neither another product nor the game
// lists, the ini edits it made, its record and group line.
void NativeUninstall(const std::string& gameFolder, const std::string& product, TNativeProgress& progress);
// Finishes or undoes an installation or removal that was killed.
void RecoverNative(const std::string& gameFolder, TNativeProgress& progress);

// The per-user folder where a native build keeps its ini files, for the
// game's master product; empty when it has none.
std::string PerUserIniFolder(const std::string& masterProduct);
