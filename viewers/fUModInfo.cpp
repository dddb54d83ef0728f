#include "viewers/fUModInfo.h"

#include "app/mGraphics.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TfrmUModInfo::TfrmUModInfo(QWidget* parent) : QDialog(parent) {
    setObjectName("frmUModInfo");
    setFont(TahomaFont(11));
    setFixedSize(360, 401);
    FlatPanel1 = new QLabel("No installer logo available", this);
    FlatPanel1->setGeometry(8, 8, 345, 84);
    FlatPanel1->setAlignment(Qt::AlignCenter);
    FlatPanel1->setFrameStyle(QFrame::Box | QFrame::Plain);
    Image1 = new QLabel(FlatPanel1);
    Image1->setGeometry(1, 1, 343, 82);
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* FlatPanel2 = new QFrame(this);
    FlatPanel2->setFrameStyle(QFrame::Box | QFrame::Plain);
    FlatPanel2->setGeometry(8, 100, 345, 260);
    auto* frame = new QVBoxLayout(FlatPanel2);
    frame->setContentsMargins(1, 1, 1, 1);
    ListView1 = new QTreeWidget(FlatPanel2);
    ListView1->setColumnCount(2);
    ListView1->setHeaderHidden(true);
    ListView1->setRootIsDecorated(false);
    frame->addWidget(ListView1);
    btnClose = new QPushButton(this);
    btnClose->setGeometry(278, 368, 75, 25);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
}


TLanguageTargets TfrmUModInfo::LanguageTargets() {
    return {
        {"1", [this](const QString& t) { setWindowTitle(t); }},
        {"3", [this](const QString& t) { btnClose->setText(t); }},
        {"4", [this](const QString& t) { FlatPanel1->setText(t); }},
    };
}
