// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "install/fInstall.h"

#include "app/mFunctions.h"
#include "app/mGraphics.h"
#include "install/mGames.h"
#include "install/mNativeDialogs.h"
#include "install/mSetup.h"
#include "platform/WinePrefix.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QStylePainter>
#include <algorithm>

namespace {

// Shared by the open list and the closed box, so that a name keeps its horizontal place when the
// list opens.
constexpr int kTextLeft = 20;

// One game item: the background prepared for it, the picture at the
// rectangle's top-left corner at its own size, and the name at `textLeft`,
// centred as the system centres owner-drawn text (bottom edge exclusive,
// the half truncated).
void DrawGameItem(QPainter& painter, const QRect& rect, int textLeft, const QPixmap& picture, const QString& name,
                  bool selected, const QPalette& palette, const QFontMetrics& metrics) {
    // The fill covers the whole rectangle, so it has to come before the picture and the name.
    painter.fillRect(rect, palette.color(selected ? QPalette::Highlight : QPalette::Base));
    if (!picture.isNull()) painter.drawPixmap(rect.topLeft(), picture);
    painter.setPen(palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    const int textHeight = metrics.height();
    // The sum is the top plus the exclusive bottom edge. For a row at 16, 16 high, with text 13
    // high, it gives (16 + 32 - 13) / 2 = 17.
    const int top = (rect.top() + rect.top() + rect.height() - textHeight) / 2;
    // QRect::right() is the last pixel inside, so 1 is added to get the width. A rectangle that
    // ends left of the text gives width 0 instead of a negative one.
    painter.drawText(QRect(textLeft, top, std::max(0, rect.right() + 1 - textLeft), textHeight),
                     Qt::AlignLeft | Qt::AlignTop, name);
}

// An item without a stored picture yields a null pixmap, which DrawGameItem skips.
QPixmap PictureOf(const QModelIndex& index) {
    return index.data(Qt::DecorationRole).value<QPixmap>();
}

// The items of the open list, 16 pixels high, their names 20 pixels from
// the combo box's left edge.
class TGameItemDelegate : public QStyledItemDelegate {
public:
    // The combo box is also the delegate's parent and deletes it, so FCombo stays valid for as
    // long as the delegate is used.
    TGameItemDelegate(QComboBox* combo) : QStyledItemDelegate(combo), FCombo(combo) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        int comboLeft = 0;
        // The item's rectangle is in the coordinates of the list's viewport, which lies in a popup
        // window of its own. The box's left edge is therefore carried over through screen
        // coordinates. If the viewport starts 1 pixel right of the box, comboLeft is -1 and the
        // name is drawn at 19.
        if (const auto* view = qobject_cast<const QAbstractItemView*>(option.widget))
            comboLeft = view->viewport()->mapFromGlobal(FCombo->mapToGlobal(QPoint(0, 0))).x();
        DrawGameItem(*painter, option.rect, comboLeft + kTextLeft, PictureOf(index),
                     index.data(Qt::DisplayRole).toString(), option.state & QStyle::State_Selected, option.palette,
                     option.fontMetrics);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // The height is fixed whatever the font, and the width is just enough for the offset and
        // the name.
        return {kTextLeft + option.fontMetrics.horizontalAdvance(index.data(Qt::DisplayRole).toString()), 16};
    }

private:
    QComboBox* FCombo;
};

// The closed box draws its chosen item the same way, into its edit part.
class TGameListBox : public QComboBox {
public:
    explicit TGameListBox(QWidget* parent) : QComboBox(parent) { setItemDelegate(new TGameItemDelegate(this)); }

protected:
    void paintEvent(QPaintEvent*) override {
        QStylePainter painter(this);
        QStyleOptionComboBox option;
        initStyleOption(&option);
        // Text and icon are emptied so that the style draws only the box itself, and DrawGameItem
        // alone paints the chosen item.
        option.currentText.clear();
        option.currentIcon = QIcon();
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        // Nothing is chosen after showEvent, and then the empty box is all there is to draw.
        if (currentIndex() < 0) return;
        const QRect edit = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
        DrawGameItem(painter, edit, kTextLeft, PictureOf(model()->index(currentIndex(), 0)), currentText(),
                     hasFocus(), palette(), fontMetrics());
    }
};

}  // namespace

// The context is kept by reference and must outlive the window. The pictures are not set here but
// come through TakePictures, and the list is filled in showEvent.
TfrmInstall::TfrmInstall(const TProgramContext& context, std::function<std::string()> currentUMod, QWidget* parent)
    : QDialog(parent), FContext(context), FCurrentUMod(std::move(currentUMod)) {
    setObjectName("frmInstall");
    setWindowTitle("Install UMod...");
    setFont(TahomaFont(11));
    setFixedSize(257, 113);
    Image1 = new QLabel(this);
    Image1->setGeometry(8, 10, 16, 16);
    cxBvLabel1 = new QLabel("Path:", this);
    cxBvLabel1->setGeometry(30, 8, 219, 20);
    cxBvLabel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    cxBvLabel1->setFont(TahomaFont(11, true));
    GameListBox = new TGameListBox(this);
    GameListBox->setGeometry(8, 38, 241, 22);
    Image2 = new QLabel(this);
    // This label is never shown. It only holds the picture that showEvent gives to every game in
    // the list.
    Image2->hide();
    Button2 = new QPushButton("Install", this);
    Button2->setGeometry(94, 78, 75, 25);
    Button2->setDefault(true);
    Button2->setFont(TahomaFont(11, true));
    Button2->setEnabled(false);
    btnClose = new QPushButton("Close", this);
    btnClose->setGeometry(174, 78, 75, 25);
    // The activated signal comes from a choice by the user, not from setCurrentIndex, so filling
    // the list does not enable Install.
    connect(GameListBox, &QComboBox::activated, this, [this] { Button2->setEnabled(true); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
}


// The window's own picture changes at once, but the list copies its picture in showEvent, so a new
// one appears there only at the next showing.
void TfrmInstall::TakePictures(const TResourceLibrary& library) {
    Image1->setPixmap(LimeTransparent(library.Bitmap("MNU_INSTALL")));
    Image2->setPixmap(LimeTransparent(library.Bitmap("LST_GAMEFOLDER")));
}

// The setters capture this window, so the returned table must not be used after the window is
// gone.
TLanguageTargets TfrmInstall::LanguageTargets() {
    return {
        {"1", [this](const QString& t) { setWindowTitle(t); }},
        {"2", [this](const QString& t) { cxBvLabel1->setText(t); }},
        {"3", [this](const QString& t) { btnClose->setText(t); }},
        {"4", [this](const QString& t) { Button2->setText(t); }},
    };
}

// The list is rebuilt at each showing to follow changes to the games. Items are added in the order
// of FContext.Games without skipping any, because Button2Click uses the row number as an index
// into that list.
void TfrmInstall::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    GameListBox->clear();
    const QPixmap picture = Image2->pixmap();
    for (const TGameEntry& game : FContext.Games.Entries()) {
        GameListBox->addItem(Shown(game.Name));
        if (!picture.isNull()) GameListBox->setItemData(GameListBox->count() - 1, picture, Qt::DecorationRole);
    }
    // Adding the first item to an empty combo box selects it, so the selection is cleared once the
    // list is full.
    GameListBox->setCurrentIndex(-1);
}

// The window closes before any work starts, so the progress window of a native installation gets
// parentWidget() as its parent and not this hidden window. Install is disabled again so that the
// next showing needs a new choice.
void TfrmInstall::Button2Click() {
    const int index = GameListBox->currentIndex();
    const TGameList& games = FContext.Games;
    Button2->setEnabled(false);
    accept();
    // The row is checked against the current game list, which may have changed since showEvent.
    // With no valid row the window just closes.
    if (index < 0 || static_cast<size_t>(index) >= games.Count()) return;
    const TGameEntry& game = games[static_cast<size_t>(index)];
    // The path is asked for only now, so it is that of the archive open at the moment of the
    // click.
    const std::string archive = FCurrentUMod();
    // A native game has no setup program to hand the archive to: it is
    // installed here instead.
    if (IsGameFolder(game.Folder, game.Prefix))
        WinExec(InstallCommand(game.Folder, game.Prefix, archive));
    else
        InstallNativelyWithProgress(parentWidget(), FContext.Language(), archive, ResolveGamePath(game.Folder, game.Prefix));
}
