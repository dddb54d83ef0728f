#include "install/fInstall.h"

#include "app/mFunctions.h"
#include "app/mGraphics.h"
#include "install/mSetup.h"

#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>

namespace {

// Game items: the folder picture at the item's top-left corner and the
// name 20 pixels from the box's left edge.
class TGameItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const bool selected = option.state & QStyle::State_Selected;
        painter->fillRect(option.rect, option.palette.color(selected ? QPalette::Highlight : QPalette::Base));
        const QPixmap picture = index.data(Qt::DecorationRole).value<QIcon>().pixmap(16, 16);
        if (!picture.isNull()) painter->drawPixmap(option.rect.topLeft(), picture);
        painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        const int textHeight = option.fontMetrics.height();
        const int top = (option.rect.top() + option.rect.bottom() - textHeight) / 2;
        painter->drawText(QRect(20, top, option.rect.width() - 20, textHeight), Qt::AlignLeft,
                          index.data(Qt::DisplayRole).toString());
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return {QStyledItemDelegate::sizeHint(option, index).width() + 20, 16};
    }
};

}  // namespace

TfrmInstall::TfrmInstall(std::function<QString()> currentUMod, QWidget* parent)
    : QDialog(parent), FCurrentUMod(std::move(currentUMod)) {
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
    GameListBox = new QComboBox(this);
    GameListBox->setGeometry(8, 38, 241, 22);
    GameListBox->setItemDelegate(new TGameItemDelegate(GameListBox));
    Image2 = new QLabel(this);
    Image2->hide();
    Button2 = new QPushButton("Install", this);
    Button2->setGeometry(94, 78, 75, 25);
    Button2->setDefault(true);
    Button2->setFont(TahomaFont(11, true));
    Button2->setEnabled(false);
    btnClose = new QPushButton("Close", this);
    btnClose->setGeometry(174, 78, 75, 25);
    connect(GameListBox, &QComboBox::activated, this, [this] { Button2->setEnabled(true); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
}


void TfrmInstall::TakePictures(const TResourceLibrary& library) {
    Image1->setPixmap(LimeTransparent(library.Bitmap("MNU_INSTALL")));
    Image2->setPixmap(LimeTransparent(library.Bitmap("LST_GAMEFOLDER")));
}

TLanguageTargets TfrmInstall::LanguageTargets() {
    return {
        {"1", [this](const QString& t) { setWindowTitle(t); }},
        {"2", [this](const QString& t) { cxBvLabel1->setText(t); }},
        {"3", [this](const QString& t) { btnClose->setText(t); }},
        {"4", [this](const QString& t) { Button2->setText(t); }},
    };
}

void TfrmInstall::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    GameListBox->clear();
    const QIcon picture(Image2->pixmap());
    for (const TGameEntry& game : ProgramValues().Games.Entries()) GameListBox->addItem(picture, Shown(game.Name));
    GameListBox->setCurrentIndex(-1);
}

void TfrmInstall::Button2Click() {
    const int index = GameListBox->currentIndex();
    const TGameList& games = ProgramValues().Games;
    if (index >= 0 && static_cast<size_t>(index) < games.Count())
        WinExec(InstallCommand(games[static_cast<size_t>(index)].Folder, FCurrentUMod().toStdString()));
    Button2->setEnabled(false);
    accept();
}
