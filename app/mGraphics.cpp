// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/mGraphics.h"

#include "app/mFunctions.h"
#include "platform/Exception.h"

#include <QBitmap>
#include <QFile>
#include <QFontDatabase>
#include <QMessageBox>
#include <QResource>
#include <algorithm>
#include <vector>

namespace {

// Mounts the picture bundle as a Qt resource, makes lime bitmaps transparent, cuts icons and picks
// the program's fonts. Picture windows enter a shared list as they are built and leave it as they
// go; LoadImages walks that list twice, first without the library and then with it. LoadFonts
// fills the shared family name that TahomaFont reads, so it has to run before the first TahomaFont
// call for Tahoma to be used.
const char* const kRoot = "/TarnwickRes32";
std::vector<TPictureWindow*>& PictureWindows() {
    static std::vector<TPictureWindow*> windows;
    return windows;
}

QString& TahomaFamily() {
    static QString family;
    return family;
}

}  // namespace

const char* const MISSING_LIBRARY_MESSAGE =
    "Fatal Error:\r\rCould not find TarnwickRes32.dll for execution.\r"
    "Please re-install Tarnwick or contact the support.";

QString ResourceLibraryPath() {
    return QString::fromStdString(ProgramFolder()) + "TarnwickRes32.dll";
}

bool ResourceLibraryExists() {
    return QFile::exists(ResourceLibraryPath());
}

void ShowMissingLibrary() {
    QMessageBox box(QMessageBox::Critical, PRODUCT_NAME, QString(MISSING_LIBRARY_MESSAGE).replace('\r', '\n'),
                    QMessageBox::Ok);
    box.exec();
}

TResourceLibrary::TResourceLibrary() : FPath(ResourceLibraryPath()) {
    // False for a file that is missing or no Qt resource bundle; the destructor then has nothing
    // to unmount and LoadImages stops early.
    FLoaded = QResource::registerResource(FPath);
}

TResourceLibrary::~TResourceLibrary() {
    if (FLoaded) QResource::unregisterResource(FPath);
}

QString TResourceLibrary::Module() const {
    return QString(":") + kRoot;
}

QPixmap TResourceLibrary::Bitmap(const QString& name) const {
    QPixmap bitmap(Module() + "/" + name + ".bmp", "BMP");
    if (bitmap.isNull()) throw Exception("Resource " + name.toStdString() + " not found");
    return bitmap;
}

QPixmap LimeTransparent(const QPixmap& bitmap) {
    QPixmap image = bitmap;
    // Exact lime alone is masked; (0, 254, 0) stays opaque. Setting the mask detaches the copy, so
    // the caller's bitmap keeps its pixels.
    image.setMask(bitmap.createMaskFromColor(QColor(0, 255, 0), Qt::MaskInColor));
    return image;
}

QIcon BrowseIcon(const QPixmap& glyphs) {
    const QPixmap both = LimeTransparent(glyphs);
    // Columns 0 to 15 are the normal glyph and 16 to 31 the disabled one, so the strip must be at
    // least 32 by 16 pixels.
    QIcon icon(both.copy(0, 0, 16, 16));
    icon.addPixmap(both.copy(16, 0, 16, 16), QIcon::Disabled);
    return icon;
}

// Only the regular face of the Wine fonts is taken: their bold face draws
// the regular outlines at bold widths.
void LoadFonts() {
    const char* const file = "/usr/share/wine/fonts/tahoma.ttf";
    const int id = QFile::exists(file) ? QFontDatabase::addApplicationFont(file) : -1;
    // Without a family the name stays empty, which TahomaFont takes as the sign to use the system
    // font.
    if (id >= 0) TahomaFamily() = QFontDatabase::applicationFontFamilies(id).value(0);
}

// Bold text needs a family with a real bold face. Where Tahoma has none,
// it is the condensed DejaVu Sans, whose bold comes closest to Tahoma's.
QFont TahomaFont(int pixelSize, bool bold) {
    QFont font = TahomaFamily().isEmpty() ? QFontDatabase::systemFont(QFontDatabase::GeneralFont)
                                          : QFont(TahomaFamily());
    if (bold && !TahomaFamily().isEmpty() && !QFontDatabase::styles(TahomaFamily()).contains("Bold"))
        font.setFamilies({"DejaVu Sans Condensed", "DejaVu Sans", "Liberation Sans"});
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

QFont CourierNewFont(int pointSize) {
    QFont font("Liberation Mono");
    font.setStyleHint(QFont::Monospace);
    font.setPointSize(pointSize);
    return font;
}

TPictureWindow::TPictureWindow() {
    PictureWindows().push_back(this);
}

TPictureWindow::~TPictureWindow() {
    PictureWindows().erase(std::remove(PictureWindows().begin(), PictureWindows().end(), this),
                           PictureWindows().end());
}

void LoadImages() {
    for (TPictureWindow* window : PictureWindows()) window->PreparePictures();
    // Unmounted again on return, so the look-ups in TakePictures have to be finished within its
    // call.
    const TResourceLibrary library;
    if (!library.Loaded()) return;
    for (TPictureWindow* window : PictureWindows()) window->TakePictures(library);
}
