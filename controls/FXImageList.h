// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <vector>

class QPainter;

// An image list whose colour depth follows the display. It loads icons from
// icon files of a loaded resource library, choosing the image that best fits
// its size and depth, and can draw disabled images from a second list.
class TFXImageList : public QObject {
    Q_OBJECT

public:
    explicit TFXImageList(const QString& name, int width = 16, int height = 16, QObject* parent = nullptr);

    // Clears the list and chooses its depths for this display. The widgets
    // library plays the part of the system's common-controls library.
    void Initialize();
    void Initialize(int displayBits, int controlsMajorVersion);

    // Adds the icon `name` of the library mounted at `module`; returns its
    // index, or -1 when the library holds no fitting image.
    int AddIconFromResource(const QString& module, const QString& name);
    int Add(const QPixmap& image);
    void Clear();

    int Count() const { return static_cast<int>(FImages.size()); }
    QPixmap Image(int index) const;
    void Draw(QPainter& painter, int x, int y, int index, bool enabled) const;

    void SetDisabledImages(TFXImageList* images);
    TFXImageList* DisabledImages() const { return FDisabledImages; }

    bool Initialized = false;
    int DisplayDepth = 0;
    int ListDepth = 24;
    int IconDepth = 24;

signals:
    void Changed();

private:
    int FWidth;
    int FHeight;
    std::vector<QPixmap> FImages;
    QPointer<TFXImageList> FDisabledImages;
};
