// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/mLanguageApply.h"

#include "app/mFunctions.h"
#include "app/mLanguage.h"
#include "platform/ProfileFile.h"
#include "platform/TextCodec.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <algorithm>
#include <memory>

namespace {

// Puts the texts of a language file on the windows and brings Qt's own texts into the same
// language. Windows enter a shared list as they are built and leave it as they go; ApplyLanguage
// sorts a copy of the list by section and feeds each window's table from the file. It does not
// change the language that LanguageText reads, which SetOpenDialogLabels depends on; the program's
// context has to do that.
const char* const kSectionOrder[] = {"frmMain",    "frmSplash",  "frmInstall",  "frmPlayer",
                                     "frmOptions", "frmPreview", "frmUModInfo", "frmUninstall"};

std::vector<TLanguageWindow*>& Windows() {
    static std::vector<TLanguageWindow*> windows;
    return windows;
}

int OrderOf(const TLanguageWindow* window) {
    const auto found = std::find_if(std::begin(kSectionOrder), std::end(kSectionOrder),
                                    [&](const char* name) { return std::string(name) == window->LanguageSection(); });
    // A listed section gives its index, frmInstall 2 for example; an unlisted one gives 8, the
    // length of the list, and so comes last.
    return static_cast<int>(found - std::begin(kSectionOrder));
}

// Qt's own texts (standard buttons, file dialogs) follow the program's
// language where Qt has a translation for it. A language file is named by
// the language's English name, as Qt names its languages.
void InstallQtTranslation(const std::string& name) {
    static QTranslator* installed = nullptr;
    // The former translation goes first, so a language that Qt has none for gets Qt's built-in
    // texts and not those of the language before.
    if (installed) QCoreApplication::removeTranslator(installed);
    delete installed;
    installed = nullptr;
    for (int code = QLocale::C + 1; code <= QLocale::LastLanguage; ++code) {
        const auto language = static_cast<QLocale::Language>(code);
        if (QLocale::languageToString(language).compare(QString::fromStdString(name), Qt::CaseInsensitive) != 0)
            continue;
        auto translator = std::make_unique<QTranslator>();
        if (translator->load(QLocale(language), "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            installed = translator.release();
            QCoreApplication::installTranslator(installed);
        }
        // The first language of that name ends the search, whether or not its translation loaded.
        return;
    }
}

}  // namespace

QString Shown(const std::string& stored) {
    return QString::fromStdString(DisplayText(stored));
}

TLanguageWindow::TLanguageWindow() {
    Windows().push_back(this);
}

TLanguageWindow::~TLanguageWindow() {
    Windows().erase(std::remove(Windows().begin(), Windows().end(), this), Windows().end());
}

void ApplyLanguage(const std::string& name, bool store) {
    if (!LanguageFileExists(name)) return;
    InstallQtTranslation(name);
    const TProfileFile file(LanguageFilePath(name));
    // The sections in their fixed order, whatever the order of creation.
    std::vector<TLanguageWindow*> windows = Windows();
    // Sorted here because the base constructor cannot call LanguageSection, which the derived
    // class supplies. Windows of one section keep their creation order.
    std::stable_sort(windows.begin(), windows.end(),
                     [](const TLanguageWindow* a, const TLanguageWindow* b) { return OrderOf(a) < OrderOf(b); });
    for (TLanguageWindow* window : windows)
        for (const TLanguageTarget& target : window->LanguageTargets())
            target.Set(Shown(file.ReadString(window->LanguageSection(), target.Key)));
    // Stored last, so a refused write leaves the windows already in the new language.
    if (store) WriteSetting("Main", "Language", name);
}

void SetOpenDialogLabels(QFileDialog& dialog) {
    dialog.setLabelText(QFileDialog::FileType, Shown(LanguageText(26)));
    dialog.setLabelText(QFileDialog::FileName, Shown(LanguageText(27)));
    dialog.setLabelText(QFileDialog::LookIn, Shown(LanguageText(25)));
}
