#pragma once

#include <string>
#include <vector>

class TUMOD;
class TIniLines;

// What an archive's System\Manifest.ini asks to install.
struct TManifestRequirement {
    std::string Product;
    std::string Version;  // empty: any version
};

// An ini edit of AddIni= (a value added beside the others) or Ini= (the
// key's value replaced): "File,Section.Key=Value".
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
    std::vector<TManifestRequirement> Requirements;
    std::vector<std::string> Sources;  // the Src of every File= and Copy= item of the groups installed
    std::vector<TIniEdit> IniEdits;
};

// Reads the [Setup] section (Product, Version, Requires, Group), the
// requirement sections and the group sections. A group with Optional=True
// and Selected=False is one the user would have to choose, so it is left out.
TUmodManifest ParseUmodManifest(const TIniLines& manifest);
// "File,Section.Key=Value"; the section is everything before the last dot
// ahead of the "=". False when the text is not in that form.
bool ParseIniEdit(const std::string& text, bool add, TIniEdit& edit);
// One field of an item such as (Src=System\A.u,Size=12,Flags=3).
std::string ItemField(const std::string& item, const std::string& field);
// "*" and "?" as the manifests use them; letter case ignored, / taken for \.
bool MatchesWildcard(const std::string& pattern, const std::string& name);

// How a native installation or removal shows its progress. Staged comes for
// each file whose new content is written beside its target, Written and
// Removed once a file is in place or gone, IniEdited for each ini change.
class TNativeProgress {
public:
    virtual ~TNativeProgress() = default;
    virtual void SetMaximum(int maximum) { (void)maximum; }
    virtual void Staged(const std::string& name) { (void)name; }
    virtual void Written(const std::string& name) { (void)name; }
    virtual void Removed(const std::string& name) { (void)name; }
    virtual void IniEdited(const std::string& edit) { (void)edit; }
};

// Installs the archive into the native game folder as the game's setup
// program would, recording the product in the game's System\Manifest.ini.
// Refuses, changing nothing, an unmet requirement or any path that would
// lead out of the game folder. Returns the product's name.
std::string NativeInstall(const TUMOD& archive, const std::string& gameFolder, TNativeProgress& progress);
// Removes a product that the game's System\Manifest.ini records: its files
// that no other product lists, its ini edits, its record.
void NativeUninstall(const std::string& gameFolder, const std::string& product, TNativeProgress& progress);
// Finishes or undoes an installation or removal that was killed.
void RecoverNative(const std::string& gameFolder);

// The per-user folder where a native build keeps its ini files, for the
// game's master product; empty when it has none.
std::string PerUserIniFolder(const std::string& masterProduct);
