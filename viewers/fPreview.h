// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "app/mGraphics.h"
#include "app/mLanguageApply.h"
#include "viewers/mPreviewText.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QTimer;
class TTextView;
class TUMOD;

// What the preview shows: the file list's first selected row, and the
// archive with the entry names that the row belongs to.
struct TPreviewSubject {
    const TUMOD* Archive = nullptr;
    const std::vector<std::string_view>* EntryNames = nullptr;
    bool HasRow = false;
    std::string Name;    // the row's caption, as stored
    std::string Folder;  // the row's folder column, as stored
};
using TPreviewSource = std::function<TPreviewSubject()>;

// Shows one text entry of the open archive read-only, and saves it.
class TfrmPreview : public QDialog, public TLanguageWindow, public TPictureWindow {
    Q_OBJECT

public:
    // `source` gives the row to show each time the window opens.
    explicit TfrmPreview(TPreviewSource source, QWidget* parent = nullptr);
    ~TfrmPreview() override;

    void TakePictures(const TResourceLibrary& library) override;

    const char* LanguageSection() const override { return "frmPreview"; }
    TLanguageTargets LanguageTargets() override;

    // A large text is read a piece at a time, between events, so that the
    // window shows what is in and answers meanwhile; true until the last
    // piece is in.
    bool Loading() const;
    // Saves the text shown into `folder` under the heading's name.
    void SaveTo(const std::string& folder);

    QLabel* Image1;
    QLabel* cxBvLabel1;
    TTextView* SynMemo1;
    QCheckBox* CheckBox1;
    QLabel* lblWrapNote;  // why a text is shown unwrapped
    QPushButton* Button1;
    QPushButton* Button2;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    class TLines;

    void FormShow();
    void Clear();
    void LoadPieces();
    void ShowWrapNote();
    void Button1Click();

    TPreviewSource FSource;
    TPreviewText FText;
    std::unique_ptr<TLines> FLines;
    std::string FHeading;
    QTimer* FLoader;
    QString FSaveFolder;
};
