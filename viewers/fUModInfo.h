#pragma once

#include "app/mLanguageApply.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTreeWidget;

// What the open archive says about itself: its logo and a table of values.
class TfrmUModInfo : public QDialog, public TLanguageWindow {
    Q_OBJECT

public:
    explicit TfrmUModInfo(QWidget* parent = nullptr);

    const char* LanguageSection() const override { return "frmUModInfo"; }
    TLanguageTargets LanguageTargets() override;

    QLabel* FlatPanel1;
    QLabel* Image1;
    QTreeWidget* ListView1;
    QPushButton* btnClose;
};
