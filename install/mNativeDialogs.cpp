#include "install/mNativeDialogs.h"

#include "app/mDialogs.h"
#include "app/mLanguage.h"
#include "app/mLanguageApply.h"
#include "install/mNativeInstall.h"
#include "umod/ut_umods.h"

#include <QApplication>
#include <QProgressDialog>
#include <algorithm>
#include <exception>
#include <functional>

namespace {

// Shows each file as it is written or removed.
class TDialogProgress : public TNativeProgress {
public:
    TDialogProgress(QWidget* parent, const QString& title) : FDialog(title, QString(), 0, 0, parent) {
        FDialog.setWindowTitle("Tarnwick");
        FDialog.setCancelButton(nullptr);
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
        FDialog.setValue(std::min(FDialog.value() + 1, FDialog.maximum()));
        QApplication::processEvents();
    }
    QProgressDialog FDialog;
};

void RunWithProgress(QWidget* parent, const QString& title, const std::function<QString(TNativeProgress&)>& run) {
    QString result;
    try {
        TDialogProgress progress(parent, title);
        result = run(progress);
    } catch (const std::exception& error) {
        LangMessageDlg(Shown(error.what()), mtError, QMessageBox::Ok, {Shown(LanguageText(28))});
        return;
    }
    LangMessageDlg(result, mtInformation, QMessageBox::Ok, {Shown(LanguageText(28))});
}

}  // namespace

void InstallNativelyWithProgress(QWidget* parent, const std::string& archivePath, const std::string& gameFolder) {
    RunWithProgress(parent, "Installing...", [&](TNativeProgress& progress) {
        TUMOD archive;
        archive.Open(archivePath);
        return "\"" + Shown(NativeInstall(archive, gameFolder, progress)) + "\" was installed.";
    });
}

void UninstallNativelyWithProgress(QWidget* parent, const std::string& gameFolder, const std::string& product) {
    RunWithProgress(parent, "Removing...", [&](TNativeProgress& progress) {
        NativeUninstall(gameFolder, product, progress);
        return "\"" + Shown(product) + "\" was removed.";
    });
}
