#pragma once

#include "app/mGraphics.h"
#include "app/mLanguageApply.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// Shows one text entry of the open archive read-only, and saves it.
class TfrmPreview : public QDialog, public TLanguageWindow, public TPictureWindow {
    Q_OBJECT

public:
    explicit TfrmPreview(QWidget* parent = nullptr);

    void TakePictures(const TResourceLibrary& library) override;

    const char* LanguageSection() const override { return "frmPreview"; }
    TLanguageTargets LanguageTargets() override;

    QLabel* Image1;
    QLabel* cxBvLabel1;
    QPlainTextEdit* SynMemo1;
    QCheckBox* CheckBox1;
    QPushButton* Button1;
    QPushButton* Button2;
};
