#pragma once

#include "umod/ut_umods.h"

#include <QMainWindow>
#include <memory>

class QLabel;
class QTreeWidget;

// The main window: the open archive's entries and its manifest values.
class TfrmMain : public QMainWindow {
    Q_OBJECT

public:
    explicit TfrmMain(QWidget* parent = nullptr);

    // Opens an archive; on failure the reader's message is shown and the
    // archive shown before stays.
    bool OpenUMod(const QString& path);

private:
    void ShowArchive();

    std::unique_ptr<TUMOD> FUMod;
    QString CurrentUMod;
    QTreeWidget* lstFiles;
    QLabel* lblProduct;
};
