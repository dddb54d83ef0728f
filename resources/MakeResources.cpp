// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Draws the program's pictures and writes them as the bitmap and icon files
// of the resource library, and the program's icon for the desktop in the
// sizes of the icon theme.
#include "controls/IconFile.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QSvgGenerator>
#include <functional>
#include <iostream>

namespace {

using TDrawing = std::function<void(QPainter&)>;

const QColor kOutline(40, 52, 70);
const QColor kFolder(236, 190, 80);
const QColor kFolderDark(196, 146, 40);
const QColor kPaper(252, 252, 250);
const QColor kBlue(58, 111, 176);
const QColor kLightBlue(120, 165, 220);
const QColor kGreen(52, 150, 62);
const QColor kBox(200, 150, 90);
const QColor kBoxDark(150, 104, 56);
const QColor kGrey(128, 128, 128);
// OnLime fills its bitmaps with this colour first, so a pixel that a drawing paints in pure lime
// cannot be told from the background afterwards.
const QColor kLime(0, 255, 0);

// The width is one grid unit, not one pixel, so it grows with the painter's scale: a 32-pixel
// picture gets outlines two pixels wide. Round joins keep sharp corners from sticking out.
QPen Outline(const QColor& colour = kOutline) {
    QPen pen(colour, 1.0);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// All drawings use a 16 by 16 grid; larger pictures scale it.
void DrawFolder(QPainter& p, bool open) {
    // Outlined shapes mostly have corners on half units. A line one unit wide and centred on 1.5
    // covers 1 to 2, which is one whole pixel at size 16; on a whole number it would blur over
    // two.
    p.setPen(Outline(kFolderDark.darker(140)));
    p.setBrush(kFolderDark);
    p.drawPolygon(QPolygonF({{1.5, 3.5}, {6, 3.5}, {7.5, 5}, {14.5, 5}, {14.5, 13.5}, {1.5, 13.5}}));
    // The front goes on after the back and hides its lower part. Open, its top edge is shifted to
    // the right so that it seems to lean forward.
    p.setBrush(kFolder);
    if (open)
        p.drawPolygon(QPolygonF({{3.5, 7.5}, {15.5, 7.5}, {13, 13.5}, {1.5, 13.5}}));
    else
        p.drawRect(QRectF(1.5, 6.5, 13, 7));
}

void DrawDocument(QPainter& p, bool lines) {
    p.setPen(Outline());
    p.setBrush(kPaper);
    p.drawPolygon(QPolygonF({{3.5, 1.5}, {10, 1.5}, {13.5, 5}, {13.5, 14.5}, {3.5, 14.5}}));
    // Closes the cut corner of the page into a folded one; the three points are the two ends of
    // the cut and the fold's inner corner.
    p.drawPolyline(QPolygonF({{10, 1.5}, {10, 5}, {13.5, 5}}));
    if (!lines) return;
    p.setPen(Outline(kLightBlue));
    // y takes 7, 9 and 11, which gives three text lines at 7.5, 9.5 and 11.5.
    for (int y = 7; y <= 12; y += 2) p.drawLine(QPointF(5.5, y + 0.5), QPointF(11.5, y + 0.5));
}

void DrawBox(QPainter& p) {
    p.setPen(Outline(kBoxDark.darker(150)));
    p.setBrush(kBox);
    p.drawRect(QRectF(2.5, 5.5, 11, 9));
    p.setBrush(kBox.lighter(120));
    p.drawPolygon(QPolygonF({{2.5, 5.5}, {4.5, 2.5}, {11.5, 2.5}, {13.5, 5.5}}));
    // The band has no outline, so its edges lie on whole units: x from 7 to 9, centred on the box,
    // which spans 2.5 to 13.5.
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    p.drawRect(QRectF(7, 5.5, 2, 9));
}

void DrawArrowDown(QPainter& p, const QColor& colour, double x, double y) {
    p.setPen(Outline(colour.darker(150)));
    p.setBrush(colour);
    p.drawPolygon(QPolygonF({{x + 1.5, y}, {x + 4.5, y}, {x + 4.5, y + 3}, {x + 6.5, y + 3}, {x + 3, y + 6.5},
                             {x - 0.5, y + 3}, {x + 1.5, y + 3}}));
}

void DrawMagnifier(QPainter& p) {
    // The handle comes first, so the lens covers its round inner end. The lens is slightly
    // see-through and lets whatever was drawn below show faintly.
    p.setPen(QPen(kOutline, 2.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(11.5, 11.5), QPointF(14.5, 14.5));
    p.setPen(Outline());
    p.setBrush(QColor(200, 225, 250, 220));
    p.drawEllipse(QPointF(9, 9), 3.5, 3.5);
}

void DrawGear(QPainter& p) {
    QPainterPath gear;
    gear.addEllipse(QPointF(8, 8), 4.6, 4.6);
    // Eight teeth, 45 degrees apart, start at 22.5 degrees, so none points straight up. Qt applies
    // the last transform first: the tooth turns about the origin and then moves to the centre (8,
    // 8). It reaches inwards to radius 3.2, well inside the disc of 4.6, so the union leaves no
    // gap.
    for (int i = 0; i < 8; ++i) {
        QTransform turn;
        turn.translate(8, 8);
        turn.rotate(i * 45 + 22.5);
        QPainterPath tooth;
        tooth.addRoundedRect(QRectF(-1.3, -7.2, 2.6, 4), 0.6, 0.6);
        gear = gear.united(turn.map(tooth));
    }
    QPainterPath hole;
    hole.addEllipse(QPointF(8, 8), 1.9, 1.9);
    QLinearGradient steel(0, 1, 0, 15);
    steel.setColorAt(0, QColor(150, 162, 180));
    steel.setColorAt(1, QColor(84, 98, 120));
    p.setPen(Qt::NoPen);
    p.setBrush(steel);
    // Subtracting the hole leaves the centre unpainted, so the background shows there; painting a
    // circle on top would not do that.
    p.drawPath(gear.subtracted(hole));
}

void DrawRoundSign(QPainter& p, const QString& sign) {
    QRadialGradient shade(QPointF(6, 5), 9);
    shade.setColorAt(0, kLightBlue.lighter(130));
    shade.setColorAt(1, kBlue);
    p.setPen(Outline(kBlue.darker(150)));
    p.setBrush(shade);
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    QFont font("Liberation Sans");
    // The size is in grid units as well, since the painter's scale applies to text: 11 gives
    // letters of 22 pixels in a 32-pixel picture.
    font.setPixelSize(11);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(1.5, 1.5, 13, 13), Qt::AlignCenter, sign);
}

void DrawFloppy(QPainter& p) {
    p.setPen(Outline());
    p.setBrush(kBlue);
    p.drawPolygon(QPolygonF({{1.5, 1.5}, {12.5, 1.5}, {14.5, 3.5}, {14.5, 14.5}, {1.5, 14.5}}));
    p.setBrush(kPaper);
    p.drawRect(QRectF(4.5, 1.5, 7, 5));
    p.setBrush(QColor(220, 220, 225));
    p.drawRect(QRectF(3.5, 9.5, 9, 5));
}

void DrawNote(QPainter& p) {
    p.setPen(Outline());
    p.setBrush(kBlue);
    p.drawEllipse(QPointF(4.5, 12.5), 2.5, 2);
    p.drawEllipse(QPointF(11.5, 11), 2.5, 2);
    p.setPen(QPen(kOutline, 1.5));
    // The stems stand just inside the right edges of the heads, 6.8 against 7 and 13.8 against 14,
    // so they join without a gap. The thicker beam comes last and covers both upper ends.
    p.drawLine(QPointF(6.8, 12.5), QPointF(6.8, 3));
    p.drawLine(QPointF(13.8, 11), QPointF(13.8, 1.8));
    p.setPen(QPen(kOutline, 2.2));
    p.drawLine(QPointF(6.8, 3), QPointF(13.8, 1.8));
}

void DrawGamepad(QPainter& p) {
    QPainterPath pad;
    // The corner radius is half the height of 7, which turns both ends into half circles.
    pad.addRoundedRect(QRectF(1.5, 4.5, 13, 7), 3.5, 3.5);
    p.setPen(Outline());
    p.setBrush(QColor(90, 100, 118));
    p.drawPath(pad);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // The two bars cross at (5.5, 8) and form the direction pad.
    p.drawRect(QRectF(3.5, 7.5, 4, 1));
    p.drawRect(QRectF(5, 6, 1, 4));
    p.setBrush(QColor(230, 80, 70));
    p.drawEllipse(QPointF(10.5, 7), 1, 1);
    p.setBrush(kGreen.lighter(130));
    p.drawEllipse(QPointF(12, 9), 1, 1);
}

void DrawTag(QPainter& p) {
    DrawDocument(p, false);
    p.setPen(Outline(kBlue.darker(140)));
    p.setBrush(kLightBlue);
    p.drawRoundedRect(QRectF(4.5, 8.5, 8, 5), 1, 1);
    p.setPen(Qt::white);
    p.drawPoint(QPointF(6.5, 11));
}

void DrawWrench(QPainter& p) {
    p.setPen(QPen(QColor(110, 118, 130), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(4, 12), QPointF(10, 6));
    p.setPen(Outline(kGrey.darker(160)));
    p.setBrush(QColor(150, 160, 175));
    p.drawEllipse(QPointF(11, 5), 3.5, 3.5);
    p.setBrush(Qt::transparent);
    // Once OnLime has run, this stroke across the wrench's head has the transparent colour, so it
    // reads as a gap in the head.
    p.setPen(QPen(kLime, 2));
    p.drawLine(QPointF(12, 2), QPointF(12.5, 4.5));
    p.setPen(QPen(kGreen, 1.5));
    p.drawLine(QPointF(2, 2.5), QPointF(6, 2.5));
    p.drawLine(QPointF(4, 0.5), QPointF(4, 4.5));
}

// The order is part of the result: entry i lands at x = 16 * i in the menu strip, and main takes
// entries 3, 4 and 11 by number. An entry inserted in the middle shifts the pictures after it and
// calls for new numbers in main.
const std::vector<std::pair<const char*, TDrawing>>& MenuImages() {
    static const std::vector<std::pair<const char*, TDrawing>> images = {
        {"open", [](QPainter& p) { DrawFolder(p, true); }},
        {"extract files", [](QPainter& p) { DrawDocument(p, true); DrawArrowDown(p, kGreen, 8, 8); }},
        {"extract all", [](QPainter& p) { DrawBox(p); DrawArrowDown(p, kGreen, 8, 8); }},
        {"preview", [](QPainter& p) { DrawDocument(p, true); DrawMagnifier(p); }},
        {"install", [](QPainter& p) { DrawBox(p); DrawArrowDown(p, kLightBlue, 8, 8); }},
        {"options", DrawGear},
        {"information", [](QPainter& p) { DrawRoundSign(p, "i"); }},
        {"help", [](QPainter& p) { DrawRoundSign(p, "?"); }},
        {"extract folders", [](QPainter& p) { DrawFolder(p, false); DrawArrowDown(p, kGreen, 8, 8); }},
        {"save", DrawFloppy},
        {"archive type", DrawTag},
        {"game", [](QPainter& p) { DrawFolder(p, false); p.translate(4, 4); p.scale(0.7, 0.7); DrawGamepad(p); }},
        {"music", DrawNote},
        {"product", DrawBox},
    };
    // The table is built on the first call and then kept, so the reference stays valid for the
    // whole run.
    return images;
}

QImage Render(const TDrawing& drawing, int size, const QColor& background = Qt::transparent) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it has to be filled before anything is drawn on it.
    image.fill(background);
    // Each picture gets its own painter, so a drawing may leave it moved or scaled, as the "game"
    // entry does, without affecting the next one.
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Maps the 16 grid units to the wanted size: 48 pixels give a factor of 3. Shapes are drawn
    // anew at each size instead of being enlarged from pixels.
    painter.scale(size / 16.0, size / 16.0);
    drawing(painter);
    return image;
}

// Bitmaps keep their transparency as pure lime, as the windows expect.
QImage OnLime(const QImage& picture) {
    // This format has no alpha, so each pixel has to be either picture or background.
    QImage bitmap(picture.size(), QImage::Format_RGB888);
    bitmap.fill(kLime);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor colour = picture.pixelColor(x, y);
            // The cut is at half coverage: alpha 127 stays lime, 128 becomes fully opaque.
            // pixelColor gives the colour without the alpha multiplied in, so kept edge pixels do
            // not turn darker.
            if (colour.alpha() >= 128) bitmap.setPixelColor(x, y, QColor(colour.red(), colour.green(), colour.blue()));
        }
    return bitmap;
}

QImage Greyed(const QImage& picture) {
    // The conversion makes a copy, so the caller's picture stays as it was, and its format stores
    // colours apart from alpha.
    QImage grey = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < grey.height(); ++y)
        for (int x = 0; x < grey.width(); ++x) {
            const QColor colour = grey.pixelColor(x, y);
            // Squeezes brightness into a pale range: black becomes 150 and white 150 + 85 = 235.
            // Alpha is kept, so OnLime later cuts out the same shape as for the normal picture.
            const int level = 150 + qGray(colour.rgb()) / 3;
            grey.setPixelColor(x, y, QColor(level, level, level, colour.alpha()));
        }
    return grey;
}

// Pixels are pushed row by row from the top as 0xAARRGGBB, size * size of them. Colours are not
// reduced to bitCount here; the count only travels along in the result.
TIconImage IconImage(const TDrawing& drawing, int size, int bitCount) {
    const QImage picture = Render(drawing, size).convertToFormat(QImage::Format_ARGB32);
    TIconImage image{size, size, bitCount, {}};
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const QRgb pixel = picture.pixel(x, y);
            // Only the 32-bit image keeps soft edges; the others have a mask.
            const bool opaque = qAlpha(pixel) >= 128;
            const uint32_t rgb = static_cast<uint32_t>(pixel) & 0xFFFFFF;
            // For a pixel 0xC8102030 the 32-bit image keeps the value as it is, while the others
            // store 0xFF102030. With an alpha of 0x40 the others store 0.
            image.Pixels.push_back(bitCount == 32 ? static_cast<uint32_t>(pixel) : (opaque ? 0xFF000000u | rgb : 0));
        }
    return image;
}

void WriteIcon(const QString& path, const TDrawing& drawing) {
    // The icon is encoded in full before the file is opened, since opening for writing empties it.
    // An exception from drawing or encoding therefore leaves an older file untouched.
    const std::string bytes = EncodeIcon({IconImage(drawing, 16, 4), IconImage(drawing, 16, 8),
                                          IconImage(drawing, 16, 32), IconImage(drawing, 32, 8),
                                          IconImage(drawing, 32, 32)});
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes.data(), static_cast<qint64>(bytes.size())) < 0)
        throw std::runtime_error("cannot write " + path.toStdString());
}

void Save(const QImage& image, const QString& path) {
    if (!image.save(path, "BMP")) throw std::runtime_error("cannot write " + path.toStdString());
}

QImage MenuStrip() {
    const auto& images = MenuImages();
    QImage strip(16 * static_cast<int>(images.size()), 16, QImage::Format_ARGB32_Premultiplied);
    strip.fill(Qt::transparent);
    QPainter painter(&strip);
    for (size_t i = 0; i < images.size(); ++i) painter.drawImage(16 * static_cast<int>(i), 0, Render(images[i].second, 16));
    // Painting must be finished before OnLime reads the pixels of the strip.
    painter.end();
    return OnLime(strip);
}

QImage BrowseFolder() {
    const TDrawing folder = [](QPainter& p) {
        DrawFolder(p, false);
        p.setPen(Qt::NoPen);
        p.setBrush(kOutline);
        // Three small squares at x = 5, 8 and 11 form an ellipsis on the folder.
        for (int x = 5; x <= 11; x += 3) p.drawRect(QRectF(x, 10, 1.5, 1.5));
    };
    const QImage normal = Render(folder, 16);
    QImage pair(32, 16, QImage::Format_ARGB32_Premultiplied);
    pair.fill(Qt::transparent);
    QPainter painter(&pair);
    painter.drawImage(0, 0, normal);
    // The grey copy is made before the lime goes in. In the other order Greyed would turn the lime
    // background grey, and the transparent colour would be lost.
    painter.drawImage(16, 0, Greyed(normal));
    painter.end();
    return OnLime(pair);
}

// The program's own picture, as the about window shows it large.
void DrawProgram(QPainter& p) {
    // The PNG files, the vector icon and the splash picture all call this, so a change here shows
    // in all of them.
    DrawBox(p);
    DrawArrowDown(p, kGreen, 8, 8);
}

// The same drawing as a vector picture, for the theme's scalable folder.
void WriteScalableIcon(const QString& path) {
    QDir().mkpath(QFileInfo(path).path());
    QSvgGenerator svg;
    svg.setFileName(path);
    // Size and view box both match the drawing grid, so no scaling is needed here, unlike in
    // Render.
    svg.setSize(QSize(16, 16));
    svg.setViewBox(QRect(0, 0, 16, 16));
    svg.setTitle("Tarnwick");
    QPainter painter;
    // The painter starts without a device so that the result of begin can be checked; a file that
    // cannot be opened shows up here.
    if (!painter.begin(&svg)) throw std::runtime_error("cannot write " + path.toStdString());
    painter.setRenderHint(QPainter::Antialiasing);
    DrawProgram(painter);
    // Ending the painter is what writes the picture out, so it is done explicitly and its result
    // checked.
    if (!painter.end()) throw std::runtime_error("cannot write " + path.toStdString());
}

// The desktop's icon theme wants the program's picture as PNG files, one a
// size, in the folder layout of the theme, and as a vector picture.
void WriteProgramIcons(const QString& folder) {
    for (int size : {16, 32, 48, 64, 128, 256}) {
        // arg replaces both places of %2 with the same number: the folder "out" and size 48 give
        // "out/icons/48x48".
        const QString sizeFolder = QString("%1/icons/%2x%2").arg(folder).arg(size);
        QDir().mkpath(sizeFolder);
        const QString path = sizeFolder + "/org.tarnwick.Tarnwick.png";
        if (!Render(DrawProgram, size).save(path, "PNG")) throw std::runtime_error("cannot write " + path.toStdString());
    }
    WriteScalableIcon(folder + "/icons/scalable/org.tarnwick.Tarnwick.svg");
}

QImage Splash() {
    QImage image(398, 283, QImage::Format_RGB888);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 283);
    sky.setColorAt(0, QColor(196, 214, 240));
    sky.setColorAt(0.55, QColor(236, 242, 250));
    sky.setColorAt(1, QColor(255, 255, 255));
    // Covers the whole image, whose pixels are undefined until then.
    p.fillRect(image.rect(), sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(117, 151, 206));
    p.drawRect(0, 0, 398, 6);
    p.setBrush(QColor(89, 135, 214, 60));
    // The centre lies outside the lower left corner, so only the upper right part of the ellipse
    // is visible, as a faint hill.
    p.drawEllipse(QPointF(-40, 300), 220, 120);

    // At six pixels a unit the picture takes 96 by 96 pixels from (28, 30). Without the restore,
    // the text and the line below would be moved and enlarged six times too.
    p.save();
    p.translate(28, 30);
    p.scale(6, 6);
    DrawProgram(p);
    p.restore();

    QFont title("Liberation Sans");
    title.setPixelSize(46);
    title.setBold(true);
    p.setFont(title);
    p.setPen(QColor(38, 64, 110));
    p.drawText(QRect(140, 20, 250, 56), Qt::AlignRight | Qt::AlignVCenter, "Tarnwick");
    QFont subtitle("Liberation Sans");
    subtitle.setPixelSize(13);
    p.setFont(subtitle);
    p.setPen(QColor(70, 90, 125));
    p.drawText(QRect(140, 104, 247, 20), Qt::AlignRight, "UMOD archive browser and installer");
    p.setPen(QPen(QColor(89, 135, 214), 1));
    p.drawLine(200, 228, 387, 228);
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    // Drawing text with QFont needs this object. It also removes the options Qt knows from argc
    // and argv, so it has to exist before the count is checked.
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::cerr << "usage: make-resources FOLDER\n";
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    // The first failure ends the run with status 1; files written before it stay in the folder.
    // Status 2 is kept for wrong usage.
    try {
        Save(MenuStrip(), folder + "/MENU.bmp");
        Save(BrowseFolder(), folder + "/BROWSEFOLDER.bmp");
        WriteIcon(folder + "/UMODFILE.ico", DrawBox);
        WriteIcon(folder + "/FOLDERCLOSED.ico", [](QPainter& p) { DrawFolder(p, false); });
        WriteIcon(folder + "/FOLDEROPEN.ico", [](QPainter& p) { DrawFolder(p, true); });
        WriteIcon(folder + "/UFILE.ico", [](QPainter& p) { DrawDocument(p, true); });
        // The numbers are places in MenuImages: 4 is "install", 11 is "game" and 3 is "preview".
        const std::vector<std::pair<QString, TDrawing>> bitmaps = {
            {"MNU_OPTIONS", DrawGear},
            {"MNU_ADDITIONAL", DrawWrench},
            {"IMG_GAMEINSTALL", DrawGamepad},
            {"MNU_INSTALL", MenuImages()[4].second},
            {"LST_GAMEFOLDER", MenuImages()[11].second},
            {"IMG_PREVIEW", MenuImages()[3].second},
        };
        for (const auto& [name, drawing] : bitmaps) Save(OnLime(Render(drawing, 16)), folder + "/" + name + ".bmp");
        Save(Splash(), folder + "/TARNWICK_SPLASH.bmp");
        WriteProgramIcons(folder);
    } catch (const std::exception& error) {
        std::cerr << "make-resources: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
