#include "browser/fMain.h"

#include "platform/TextCodec.h"

#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QString Shown(const std::string& stored) {
    return QString::fromStdString(DisplayText(stored));
}

}  // namespace

TfrmMain::TfrmMain(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle("Tarnwick");
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    lblProduct = new QLabel(central);
    lstFiles = new QTreeWidget(central);
    lstFiles->setColumnCount(2);
    lstFiles->setHeaderLabels({"Name", "Size"});
    lstFiles->setRootIsDecorated(false);
    lstFiles->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    layout->addWidget(lblProduct);
    layout->addWidget(lstFiles);
    setCentralWidget(central);
    statusBar()->showMessage("Open an archive by naming it on the command line.");
    resize(640, 480);
}

bool TfrmMain::OpenUMod(const QString& path) {
    auto archive = std::make_unique<TUMOD>();
    try {
        archive->Open(path.toStdString());
    } catch (const std::exception& error) {
        QMessageBox::critical(this, "Tarnwick", QString::fromStdString(error.what()));
        return false;
    }
    FUMod = std::move(archive);
    CurrentUMod = path;
    ShowArchive();
    return true;
}

void TfrmMain::ShowArchive() {
    lstFiles->clear();
    for (int i = 0; i < FUMod->GetFileCount(); ++i)
        new QTreeWidgetItem(lstFiles, {Shown(FUMod->GetFileName(i)), QString::number(FUMod->GetFileSize(i))});
    const std::vector<std::string> manifest = FUMod->GetManifestInfo();
    lblProduct->setText(QString("<b>%1</b> %2 &mdash; %3")
                            .arg(Shown(manifest[mfLocalProduct]).toHtmlEscaped(),
                                 Shown(manifest[mfVersion]).toHtmlEscaped(),
                                 Shown(manifest[mfDeveloper]).toHtmlEscaped()));
    statusBar()->showMessage(CurrentUMod);
}
