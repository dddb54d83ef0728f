#include "viewers/fPreview.h"

#include "app/mGraphics.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmPreview::TfrmPreview(QWidget* parent) : QDialog(parent) {
    setObjectName("frmPreview");
    setFont(TahomaFont(11));
    resize(692, 528);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* top = new QHBoxLayout;
    top->setContentsMargins(4, 4, 4, 4);
    Image1 = new QLabel(this);
    Image1->setFixedSize(16, 16);
    cxBvLabel1 = new QLabel(this);
    cxBvLabel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    cxBvLabel1->setFont(TahomaFont(11, true));
    top->addWidget(Image1);
    top->addWidget(cxBvLabel1, 1);
    layout->addLayout(top);
    SynMemo1 = new QPlainTextEdit(this);
    SynMemo1->setReadOnly(true);
    SynMemo1->setFont(CourierNewFont(10));
    SynMemo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(SynMemo1, 1);
    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(8, 6, 8, 6);
    CheckBox1 = new QCheckBox(this);
    Button1 = new QPushButton("Save", this);
    Button2 = new QPushButton("Close", this);
    bottom->addWidget(CheckBox1);
    bottom->addStretch(1);
    bottom->addWidget(Button1);
    bottom->addWidget(Button2);
    layout->addLayout(bottom);
    connect(CheckBox1, &QCheckBox::toggled, this, [this](bool wrap) {
        SynMemo1->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    });
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}


void TfrmPreview::TakePictures(const TResourceLibrary& library) {
    Image1->setPixmap(LimeTransparent(library.Bitmap("IMG_PREVIEW")));
}

TLanguageTargets TfrmPreview::LanguageTargets() {
    return {
        {"1", [this](const QString& t) { setWindowTitle(t); }},
        {"2", [this](const QString& t) { Button1->setText(t); }},
        {"3", [this](const QString& t) { Button2->setText(t); }},
        {"4", [this](const QString& t) { CheckBox1->setText(t); }},
    };
}
