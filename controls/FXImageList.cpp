// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "controls/FXImageList.h"

#include "controls/IconFile.h"
#include "platform/Exception.h"

#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QStyle>

namespace {

// Depths not in the list become 0, which PreferredIconDepth later treats like 24.
int KnownDepth(int bits) {
    for (int known : {1, 4, 8, 15, 16, 24, 32})
        if (bits == known) return bits;
    return 0;  // other
}

// Displays of up to 8 bits take 4-bit icons, and 16 bits falls under the default of 24.
int PreferredIconDepth(int displayDepth) {
    switch (displayDepth) {
    case 1: case 4: case 8: return 4;
    case 15: return 15;
    case 32: return 32;
    default: return 24;
    }
}

// Bits per pixel of the screen: the size of a pixel in the screen's own
// format, which is 32 for the usual X visual of depth 24.
int ScreenBitsPerPixel() {
    // A null pixmap has no depth to report, so 24 is assumed.
    const QPixmap pixel(1, 1);
    return pixel.isNull() ? 24 : pixel.depth();
}

QPixmap PixmapOf(const TIconImage& icon) {
    QImage image(icon.Width, icon.Height, QImage::Format_ARGB32);
    for (int y = 0; y < icon.Height; ++y)
        for (int x = 0; x < icon.Width; ++x) image.setPixel(x, y, icon.Pixels[static_cast<size_t>(y * icon.Width + x)]);
    return QPixmap::fromImage(image);
}

}  // namespace

TFXImageList::TFXImageList(const QString& name, int width, int height, QObject* parent)
    : QObject(parent), FWidth(width), FHeight(height) {
    setObjectName(name);
}

void TFXImageList::Initialize() {
    // The version of the running Qt stands in for the controls version: "6.5.1" gives 6.
    const int major = QString(qVersion()).section('.', 0, 0).toInt();
    Initialize(ScreenBitsPerPixel(), major);
}

// Drops the images first, as they were chosen for the former depth. A 32-bit display with version
// 6 gives list and icon depth 32, with version 5 both are 24; a 16-bit display gives 24 for both
// in either case.
void TFXImageList::Initialize(int displayBits, int controlsMajorVersion) {
    Clear();
    DisplayDepth = KnownDepth(displayBits);
    ListDepth = DisplayDepth == 32 && controlsMajorVersion > 5 ? 32 : 24;
    IconDepth = DisplayDepth == 32 && ListDepth == 24 ? 24 : PreferredIconDepth(DisplayDepth);
    Initialized = true;
}

void TFXImageList::Clear() {
    FImages.clear();
    emit Changed();
}

// The returned index stays valid until Clear, since images are only ever appended.
int TFXImageList::Add(const QPixmap& image) {
    FImages.push_back(image);
    emit Changed();
    return Count() - 1;
}

// Picks the entry of exactly the list's size with the most bits not above IconDepth: with 24
// wanted and entries of 4, 32 and 8 bits, it takes the 8. A file that cannot be opened or has no
// fitting entry gives -1.
int TFXImageList::AddIconFromResource(const QString& module, const QString& name) {
    // IconDepth is set only by Initialize, and the choice below depends on it.
    if (!Initialized) throw Exception(objectName().toStdString() + ": TFXImageList has not been Initialized.");
    QFile file(module + "/" + name + ".ico");
    if (!file.open(QIODevice::ReadOnly)) return -1;
    const QByteArray data = file.readAll();
    const std::string bytes(data.constData(), static_cast<size_t>(data.size()));

    const TIconDirEntry* best = nullptr;
    int bestCount = 0;
    const std::vector<TIconDirEntry> entries = ReadIconDirectory(bytes);
    for (const TIconDirEntry& entry : entries) {
        if (entry.Width != FWidth || entry.Height != FHeight) continue;
        const int count = IconEntryBitCount(bytes, entry);
        // Ends the search, but an entry found before this one is still used.
        if (count == 0) break;
        if (count > IconDepth || count <= bestCount) continue;
        // Points into entries, which must therefore stay unchanged until the icon is decoded.
        best = &entry;
        bestCount = count;
        if (count == IconDepth) break;
    }
    if (!best) return -1;
    const TIconImage icon = DecodeIconEntry(bytes, *best);
    return icon.Pixels.empty() ? -1 : Add(PixmapOf(icon));
}

// An index out of range gives a null pixmap, so the -1 of a failed load can be passed on.
QPixmap TFXImageList::Image(int index) const {
    return index >= 0 && index < Count() ? FImages[static_cast<size_t>(index)] : QPixmap();
}

void TFXImageList::Draw(QPainter& painter, int x, int y, int index, bool enabled) const {
    // The disabled list is asked for the same index, so both lists must be filled in the same
    // order.
    if (!enabled && FDisabledImages) {
        painter.drawPixmap(x, y, FDisabledImages->Image(index));
        return;
    }
    const QPixmap image = Image(index);
    if (enabled || image.isNull()) {
        painter.drawPixmap(x, y, image);
        return;
    }
    // Without a disabled list, Qt derives the greyed look from the normal image.
    painter.drawPixmap(x, y, QIcon(image).pixmap(image.size(), QIcon::Disabled));
}

void TFXImageList::SetDisabledImages(TFXImageList* images) {
    // Cuts the link to the former list, whose changes would otherwise still be passed on as
    // changes of this one.
    if (FDisabledImages) disconnect(FDisabledImages, nullptr, this, nullptr);
    FDisabledImages = images;
    if (images) connect(images, &TFXImageList::Changed, this, &TFXImageList::Changed);
}
