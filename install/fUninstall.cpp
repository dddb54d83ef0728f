#include "install/fUninstall.h"

#include "app/mGraphics.h"

#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TfrmUninstall::TfrmUninstall(QWidget* parent) : QDialog(parent) {
    setObjectName("frmUninstall");
    setWindowTitle("frmUninstall");
    setFont(TahomaFont(11));
    setFixedSize(401, 254);
    lblGame = new QLabel("lblGame", this);
    lblGame->setGeometry(8, 12, 90, 16);
    cmbGames = new QComboBox(this);
    cmbGames->setGeometry(100, 8, 293, 22);
    auto* FlatPanel1 = new QFrame(this);
    FlatPanel1->setFrameStyle(QFrame::Box | QFrame::Plain);
    FlatPanel1->setGeometry(8, 38, 297, 208);
    auto* frame = new QVBoxLayout(FlatPanel1);
    frame->setContentsMargins(1, 1, 1, 1);
    lstMods = new QTreeWidget(FlatPanel1);
    lstMods->setColumnCount(1);
    lstMods->setHeaderLabels({"Installed Products"});
    lstMods->setColumnWidth(0, 265);
    lstMods->setRootIsDecorated(false);
    lstMods->setSelectionBehavior(QAbstractItemView::SelectRows);
    frame->addWidget(lstMods);
    btnDeinstall = new QPushButton("btnDeinstall", this);
    btnDeinstall->setGeometry(313, 38, 80, 25);
    btnDeinstall->setEnabled(false);
    btnClose = new QPushButton("btnClose", this);
    btnClose->setGeometry(313, 221, 80, 25);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
}


TLanguageTargets TfrmUninstall::LanguageTargets() {
    return {
        {"1", [this](const QString& t) { setWindowTitle(t); }},
        {"2", [this](const QString& t) { lblGame->setText(t); }},
        {"3", [this](const QString& t) { lstMods->headerItem()->setText(0, t); }},
        {"4", [this](const QString& t) { btnDeinstall->setText(t); }},
        {"5", [this](const QString& t) { btnClose->setText(t); }},
    };
}
