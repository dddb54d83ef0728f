// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QString>

// The resource library TarnwickRes32.dll: a bundle of the program's pictures.
// Loading mounts it; the object unloads it again when it goes.
class TResourceLibrary {
public:
    TResourceLibrary();
    ~TResourceLibrary();
    TResourceLibrary(const TResourceLibrary&) = delete;
    TResourceLibrary& operator=(const TResourceLibrary&) = delete;

    bool Loaded() const { return FLoaded; }
    // Where the library's pictures are mounted, for icon look-ups.
    QString Module() const;
    // A bitmap by name; a missing one raises "Resource NAME not found".
    QPixmap Bitmap(const QString& name) const;

private:
    QString FPath;
    bool FLoaded = false;
};

QString ResourceLibraryPath();
bool ResourceLibraryExists();

// The fatal message when the resource library is missing, with one OK button.
extern const char* const MISSING_LIBRARY_MESSAGE;
void ShowMissingLibrary();

// Pure lime (red 0, green 255, blue 0) drawn as transparent.
QPixmap LimeTransparent(const QPixmap& bitmap);
// The browse buttons' icon from the two glyphs side by side: normal, disabled.
QIcon BrowseIcon(const QPixmap& glyphs);

// Tahoma from the Wine fonts where installed, else the default sans font;
// bold text in a family with a real bold face. Courier New is Liberation Mono.
void LoadFonts();
QFont TahomaFont(int pixelSize, bool bold = false);
QFont CourierNewFont(int pointSize);

// A window that shows pictures of the resource library. Every such window is
// known to LoadImages from its creation to its end, in creation order.
class TPictureWindow {
public:
    TPictureWindow();
    virtual ~TPictureWindow();
    TPictureWindow(const TPictureWindow&) = delete;
    TPictureWindow& operator=(const TPictureWindow&) = delete;

    // What the window needs whether or not the library loads.
    virtual void PreparePictures() {}
    virtual void TakePictures(const TResourceLibrary& library) = 0;
};

// Loads the resource library and hands it to every picture window.
void LoadImages();
