// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewers/fUModInfo.h"

#include "app/mErrors.h"
#include "app/mGraphics.h"
#include "app/mLanguage.h"
#include "controls/BitmapFile.h"
#include "platform/Exception.h"
#include "platform/Streams.h"
#include "umod/ut_umods.h"
#include "viewers/mInfoRows.h"

#include <QFrame>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <cerrno>

namespace {

// Qt's reader takes the common forms of Windows bitmap; our own decoder the
// ones it refuses, and says what is wrong with a file neither can read.
QImage ReadWindowsBitmap(const std::string& nativePath) {
    std::string bytes;
    // A file that cannot be read at all ends here with the system's error; what follows deals only
    // with bytes that are in.
    if (!TryReadFileBytes(nativePath, bytes)) RaiseFileError("Cannot open file", nativePath, errno);
    QImage image;
    // Naming the format keeps Qt from trying its other readers, so a logo file in another picture
    // format is refused here and goes on to DecodeBitmap.
    if (image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()), "BMP"))
        return image;
    const TBitmapImage bitmap = DecodeBitmap(bytes);
    QImage decoded(bitmap.Width, bitmap.Height, QImage::Format_ARGB32);
    // Pixels holds the rows one after another without gaps, so row y starts at y * Width: with a
    // width of 343, row 2 starts at pixel 686. The target address comes from scanLine for each
    // row, so the copy does not depend on how QImage lays out its rows.
    for (int y = 0; y < bitmap.Height; ++y)
        std::copy_n(bitmap.Pixels.begin() + static_cast<ptrdiff_t>(y) * bitmap.Width, bitmap.Width,
                    reinterpret_cast<uint32_t*>(decoded.scanLine(y)));
    return decoded;
}

}  // namespace

// Builds the empty window only. The source is kept and not called here; the logo and the rows are
// filled in by FormShow each time the window is shown.
TfrmUModInfo::TfrmUModInfo(TUModInfoSource source, QWidget* parent) : QDialog(parent), FSource(std::move(source)) {
    setObjectName("frmUModInfo");
    setFont(TahomaFont(11));
    setFixedSize(360, 401);
    FlatPanel1 = new QLabel("No installer logo available", this);
    FlatPanel1->setGeometry(8, 8, 345, 84);
    FlatPanel1->setAlignment(Qt::AlignCenter);
    FlatPanel1->setFrameStyle(QFrame::Box | QFrame::Plain);
    FlatPanel1->setAutoFillBackground(true);
    FlatPanel1->setBackgroundRole(QPalette::Base);
    // The logo covers the caption, in the panel's colour where it is smaller.
    Image1 = new QLabel(FlatPanel1);
    // One pixel in from the 345 by 84 panel on each side, which leaves 343 by 82 and keeps the
    // panel's frame line visible.
    Image1->setGeometry(1, 1, 343, 82);
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A label paints no background by default, so without this the panel's caption would show
    // through beside a small logo.
    Image1->setAutoFillBackground(true);
    Image1->setBackgroundRole(QPalette::Base);
    // Hidden until ShowLogo has a picture, so that the panel's caption is what the user sees
    // without one.
    Image1->hide();
    auto* FlatPanel2 = new QFrame(this);
    FlatPanel2->setFrameStyle(QFrame::Box | QFrame::Plain);
    FlatPanel2->setGeometry(8, 100, 345, 260);
    auto* frame = new QVBoxLayout(FlatPanel2);
    // Keeps the table off the one-pixel frame line of the panel around it.
    frame->setContentsMargins(1, 1, 1, 1);
    ListView1 = new QTableWidget(0, 2, FlatPanel2);
    ListView1->setObjectName("ListView1");
    ListView1->horizontalHeader()->hide();
    ListView1->verticalHeader()->hide();
    ListView1->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    ListView1->setShowGrid(true);
    ListView1->setFrameShape(QFrame::NoFrame);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setTabKeyNavigation(false);  // Tab leaves the list; the arrows move in it
    ListView1->setWordWrap(false);
    frame->addWidget(ListView1);
    btnClose = new QPushButton(this);
    // The right edge, 278 + 75 = 353, lines up with that of the panels, 8 + 345.
    btnClose->setGeometry(278, 368, 75, 25);
    btnClose->setDefault(true);
    // Focus given to the window itself goes to the button.
    setFocusProxy(btnClose);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
}

// Pairs each language key with the setter that applies its text. The setters hold `this`, so they
// must not be called after the window is gone. Key 4 replaces the caption that stands in the panel
// when there is no logo.
TLanguageTargets TfrmUModInfo::LanguageTargets() {
    return {
        {"1", [this](const QString& t) { setWindowTitle(t); }},
        {"3", [this](const QString& t) { btnClose->setText(t); }},
        {"4", [this](const QString& t) { FlatPanel1->setText(t); }},
    };
}

void TfrmUModInfo::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as when a minimized window is
    // restored, and need no refill. The filling can throw, and an exception must not pass out
    // through Qt's event handling, so it runs inside Guarded.
    if (!event->spontaneous()) Guarded([this] { FormShow(); });
}

// A logo that cannot be shown does not keep the rows from being filled; its
// error comes once the window is up, so that the user sees both.
void TfrmUModInfo::FormShow() {
    // The last showing's content goes first, so that a missing archive or an error further down
    // leaves an empty window and not the values of another archive.
    Image1->clear();
    Image1->hide();
    ListView1->setRowCount(0);
    const TUModInfoSubject subject = FSource();
    if (!subject.Archive) return;
    QString logoError;
    try {
        ShowLogo(*subject.Archive);
    } catch (const std::exception& error) {
        logoError = QString::fromStdString(error.what());
    }
    // The rows can fail too, for instance when the file's size cannot be had. That exception
    // leaves FormShow, and a logo error kept above is then not shown.
    ShowRows(*subject.Archive, subject.Path);
    // A zero timer fires only once control is back in the event loop, after this show event. With
    // `this` as its context it is dropped if the window is destroyed first, and the message is
    // captured by value because the local is gone by then.
    if (!logoError.isEmpty()) QTimer::singleShot(0, this, [logoError] { ShowException(logoError); });
}

void TfrmUModInfo::ShowLogo(const TUMOD& archive) {
    const std::string logoFile = archive.GetLogo();
    if (logoFile.empty()) return;
    // The picture is read before the label is shown, so an exception here leaves the label hidden
    // and the panel's caption in view.
    Image1->setPixmap(QPixmap::fromImage(ReadWindowsBitmap(logoFile)));
    Image1->show();
}

void TfrmUModInfo::ShowRows(const TUMOD& archive, const std::string& path) {
    // The file name is what follows the last slash: "/mods/a.umod" has it at 5, so the name starts
    // at 6. Without a slash rfind gives npos, npos + 1 wraps to 0 and the whole path is kept. All
    // values are gathered before the table grows, so an error leaves it empty.
    const std::vector<TInfoRow> rows =
        InfoRows(archive.GetManifestInfo(), path.substr(path.rfind('/') + 1), FileSizeOf(path),
                 archive.GetFileCount());
    ListView1->setRowCount(static_cast<int>(rows.size()));
    for (int row = 0; row < ListView1->rowCount(); ++row) {
        const TInfoRow& info = rows[static_cast<size_t>(row)];
        // The table takes ownership of the items. Captions are looked up at each filling, not kept
        // from the last one.
        ListView1->setItem(row, 0, new QTableWidgetItem(Shown(LanguageText(info.CaptionKey))));
        ListView1->setItem(row, 1, new QTableWidgetItem(Shown(info.Value)));
    }
    ListView1->resizeColumnsToContents();
    // An invalid index leaves no current cell, so the list opens without a marked row.
    ListView1->setCurrentIndex(QModelIndex());
}
