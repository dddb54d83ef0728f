// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "install/mNativeDialogs.h"

#include "app/mDialogs.h"
#include "app/mFunctions.h"
#include "app/mLanguage.h"
#include "app/mLanguageApply.h"
#include "install/mNativeInstall.h"
#include "install/mNativeTexts.h"
#include "platform/TextCodec.h"
#include "umod/ut_umods.h"

#include <QApplication>
#include <QProgressDialog>
#include <algorithm>
#include <exception>
#include <functional>

namespace {

// Runs the native installation, removal and recovery of products and tells the user how they went.
// Installation and removal each hand their work as a function to RunWithProgress, which calls it
// with a progress window and puts the returned text into the result message; an error derived from
// std::exception is shown in a message box instead. Recovery has no progress window and lets its
// exceptions reach the caller.
QStringList OkButton() {
    return {Shown(LanguageText(28))};
}

// Messages in the language given; what was found and left alone is told at
// once.
class TWindowHost : public TNativeProgress {
public:
    explicit TWindowHost(const std::string& language) : TNativeProgress(LanguageTexts(language)) {}
    void Notice(const std::string& message) override {
        LangMessageDlg(Shown(message), mtWarning, QMessageBox::Ok, OkButton());
    }
};

// Shows each file as it is written or removed.
class TDialogProgress : public TWindowHost {
public:
    // The range 0 to 0 makes Qt show a busy bar until SetMaximum gives a real one.
    TDialogProgress(QWidget* parent, const std::string& language, int title)
        : TWindowHost(language), FDialog(QString(), QString(), 0, 0, parent) {
        FDialog.setLabelText(Shown(Message(title)));
        FDialog.setWindowTitle("Tarnwick");
        // Without a button the user gets no way to cancel halfway through the work.
        FDialog.setCancelButton(nullptr);
        // By default Qt holds a progress dialog back for some seconds.
        FDialog.setMinimumDuration(0);
        FDialog.setWindowModality(Qt::WindowModal);
        FDialog.show();
        QApplication::processEvents();
    }
    void SetMaximum(int maximum) override { FDialog.setMaximum(maximum); }
    void Staged(const std::string& name) override { Show(name); }
    void Written(const std::string& name) override { Show(name); }
    void Removed(const std::string& name) override { Show(name); }

private:
    void Show(const std::string& name) {
        FDialog.setLabelText(Shown(name));
        // The step is capped, so further reports never ask for a value above the maximum: from 2
        // of 3 it goes to 3.
        FDialog.setValue(std::min(FDialog.value() + 1, FDialog.maximum()));
        // The work runs on the window's own thread, so the window is repainted only when events
        // are handled here.
        QApplication::processEvents();
    }
    QProgressDialog FDialog;
};

// Runs the work under a progress window, then shows its result message, or
// the error (nothing changed).
void RunWithProgress(QWidget* parent, const std::string& language, int title, int done,
                     const std::function<std::string(TNativeProgress&)>& run) {
    QString result;
    try {
        // The window lives only inside the try block, so it is gone before either message box
        // opens.
        TDialogProgress progress(parent, language, title);
        result = Shown(progress.Message(done, {DisplayText(run(progress))}));
    } catch (const std::exception& error) {
        LangMessageDlg(Shown(error.what()), mtError, QMessageBox::Ok, OkButton());
        return;
    }
    LangMessageDlg(result, mtInformation, QMessageBox::Ok, OkButton());
}

}  // namespace

void InstallNativelyWithProgress(QWidget* parent, const std::string& language, const std::string& archivePath,
                                 const std::string& gameFolder) {
    // The archive is opened inside the function, so an exception from opening it also ends in the
    // error box.
    RunWithProgress(parent, language, nmInstalling, nmInstalled, [&](TNativeProgress& progress) {
        TUMOD archive;
        archive.Open(archivePath);
        return NativeInstall(archive, gameFolder, progress);
    });
}

void UninstallNativelyWithProgress(QWidget* parent, const std::string& language, const std::string& gameFolder,
                                   const std::string& product) {
    RunWithProgress(parent, language, nmRemoving, nmRemoved, [&](TNativeProgress& progress) {
        NativeUninstall(gameFolder, product, progress);
        // The product's name is returned only to fill the result message.
        return product;
    });
}

void RecoverNatively(const std::string& language, const std::string& gameFolder) {
    TWindowHost host(language);
    RecoverNative(gameFolder, host);
}
