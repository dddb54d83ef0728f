// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/mDialogs.h"

#include "app/mLanguage.h"
#include "app/mLanguageApply.h"
#include "app/mWindowPlacement.h"
#include "platform/WebAddress.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QStandardPaths>
#include <QStyle>
#include <QUrl>
#include <QWindow>

namespace {

// Holds the main window in one place for everything here that needs an anchor or a parent:
// ShowCentered centres over it and LangMessageDlg makes its box a child of it. SetMainWindow sets
// it; until then, and again once that window has been destroyed, the QPointer reads as null, so
// callers of MainWindow must expect null. LangErrorBox is LangMessageDlg with one button, and
// ChooseFolder starts where FolderPickerStart says. FitToScreen works in two stages: it sets the
// bounds at once and corrects the frame's position from the event loop.
QPointer<QWidget>& MainWindowPointer() {
    static QPointer<QWidget> window;
    return window;
}

}  // namespace

void SetMainWindow(QWidget* mainWindow) {
    MainWindowPointer() = mainWindow;
}

QWidget* MainWindow() {
    return MainWindowPointer();
}

void ShowCentered(QWidget& window) {
    // Without a main window there is nothing to centre over, and the window is shown with the size
    // and place it has.
    if (QWidget* main = MainWindow()) {
        const QRect frame = main->frameGeometry();
        // A window given a size of its own keeps it; the others fit their contents.
        if (!window.testAttribute(Qt::WA_Resized)) window.adjustSize();
        // The frames are centred, not the contents: a main frame at left 100 and 800 wide with a
        // window 300 wide gives 100 + 400 - 150 = 350.
        window.move(frame.left() + frame.width() / 2 - window.frameGeometry().width() / 2,
                    frame.top() + frame.height() / 2 - window.frameGeometry().height() / 2);
    }
    // A dialog holds the caller here until it is closed. Another window does not: show returns at
    // once, and the modality has to be set before it to take effect.
    if (auto* dialog = qobject_cast<QDialog*>(&window)) {
        dialog->exec();
        return;
    }
    window.setWindowModality(Qt::ApplicationModal);
    window.show();
}

void ShellOpen(const std::string& text) {
    const std::string address = WebAddressToOpen(text);
    if (!address.empty()) QDesktopServices::openUrl(QUrl(QString::fromStdString(address)));
}

void ShellOpenFile(const std::string& path) {
    // Built as a local file address, so that a "#" or "%" in the path stays part of the name
    // instead of being read as address syntax.
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
}

QMessageBox::StandardButton LangMessageDlg(const QString& message, TMsgDlgType kind,
                                           QMessageBox::StandardButtons buttons, const QStringList& captions) {
    // Indexed by kind, so the icons must keep the order of TMsgDlgType; a new kind needs its icon
    // at the same position.
    static const QMessageBox::Icon icons[] = {QMessageBox::Warning, QMessageBox::Critical, QMessageBox::Information,
                                              QMessageBox::Question, QMessageBox::NoIcon};
    QMessageBox box(icons[kind], "Tarnwick", message, buttons, MainWindow());
    // Warnings and custom boxes have no caption key and keep the title "Tarnwick".
    const int captionKey = kind == mtError ? 34 : kind == mtInformation ? 32 : kind == mtConfirmation ? 33 : 0;
    if (captionKey) box.setWindowTitle(Shown(LanguageText(captionKey)));
    // The box's own order of buttons; there is no plain "All" button here.
    static const QMessageBox::StandardButton order[] = {
        QMessageBox::Yes,    QMessageBox::No,      QMessageBox::Ok,       QMessageBox::Cancel, QMessageBox::Abort,
        QMessageBox::Retry,  QMessageBox::Ignore,  QMessageBox::NoToAll,  QMessageBox::YesToAll, QMessageBox::Help};
    // Captions go to the buttons that are present, in the order of the table and not of the flags
    // passed. With Cancel, No and Yes and the captions "Ja" and "Nein", Yes gets "Ja", No gets
    // "Nein", and Cancel keeps its own text because the captions have run out.
    int next = 0;
    for (QMessageBox::StandardButton standard : order) {
        QAbstractButton* button = box.button(standard);
        if (!button || next >= captions.size()) continue;
        button->setText(captions[next++]);
    }
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

void LangErrorBox(int messageKey) {
    LangMessageDlg(Shown(LanguageText(messageKey)), mtError, QMessageBox::Ok, {Shown(LanguageText(28))});
}

QString FolderPickerStart(const QString& wanted) {
    for (const QString& folder : {wanted, QStandardPaths::writableLocation(QStandardPaths::DesktopLocation)})
        if (!folder.isEmpty() && QFileInfo(folder).isDir()) return folder;
    return QDir::homePath();
}

QString ChooseFolder(QWidget* parent, const QString& title, const QString& prompt, const QString& start) {
    QFileDialog dialog(parent, title, FolderPickerStart(start));
    // Set ahead of the other properties, as Qt asks for this option. Qt's own dialog has the "Look
    // in" label that carries the prompt.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (!prompt.isEmpty()) dialog.setLabelText(QFileDialog::LookIn, prompt);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    return dialog.selectedFiles().first();
}

void SetTabChain(std::initializer_list<QWidget*> controls) {
    QWidget* previous = nullptr;
    for (QWidget* control : controls) {
        // Links neighbours in pairs: A, B, C gives A to B, then B to C. A list of one control
        // links nothing.
        if (previous) QWidget::setTabOrder(previous, control);
        previous = control;
    }
}

namespace {

// Until the window manager has framed the window, its frame is not known;
// the style's title bar and frame stand in for it.
TFrameExtents FrameExtents(const QWidget& window) {
    const QRect outer = window.frameGeometry();
    const QRect inner = window.geometry();
    // A difference between the two rectangles means that the frame is known. Each side is measured
    // by itself, as the title bar makes the top thicker than the others.
    if (outer != inner)
        return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                outer.bottom() - inner.bottom()};
    const QStyle* style = window.style();
    const int border = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, &window);
    return {border, style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window) + border, border, border};
}

}  // namespace

// Once the window is on its way to the screen, its frame is put in place, so
// that the window manager puts the title bar there whatever the frame's real
// size.
void FitToScreen(QWidget& window) {
    // A maximized window has its bounds from the window manager, and they are left alone.
    if (window.isMaximized()) return;
    const QRect inside = window.geometry();
    const QScreen* screen = QGuiApplication::screenAt(inside.center());
    // A centre that lies on no screen, as after a monitor was unplugged, gives null; the screen Qt
    // assigns to the window is used then.
    const QRect area = (screen ? screen : window.screen())->availableGeometry();
    const TFrameExtents frame = FrameExtents(window);
    const std::optional<TScreenRect> fitted =
        FittedFrame({inside.x(), inside.y(), inside.width(), inside.height()}, frame,
                    {area.x(), area.y(), area.width(), area.height()}, window.minimumWidth(), window.minimumHeight());
    if (!fitted) return;
    // FittedFrame answers for the outer frame, while setGeometry wants the area inside it. A frame
    // of 800 by 600 at 0,0 with borders of 4 and a top of 28 gives 4,28 and 792 by 568.
    const QRect placed(fitted->Left + frame.Left, fitted->Top + frame.Top, fitted->Width - frame.Left - frame.Right,
                       fitted->Height - frame.Top - frame.Bottom);
    window.setGeometry(placed);
    // Bounds set in the meantime, by the user or the program, stay.
    QMetaObject::invokeMethod(
        &window,
        [&window, placed, framePosition = QPoint(fitted->Left, fitted->Top)] {
            // Runs from the event loop, after the caller has had its chance to show the window; a
            // window destroyed before that drops the call. There is no handle as long as no native
            // window was made.
            QWindow* handle = window.windowHandle();
            if (handle && window.geometry() == placed) handle->setFramePosition(framePosition);
        },
        Qt::QueuedConnection);
}

QStringList NameFilters(const QString& filter) {
    const QStringList parts = filter.split('|');
    QStringList filters;
    // Takes the parts in pairs: "Text|*.a;*.b" becomes "Text (*.a *.b)". A last part without a
    // partner is left out, so an empty filter gives an empty list.
    for (int i = 0; i + 1 < parts.size(); i += 2)
        filters << parts[i] + " (" + QString(parts[i + 1]).replace(';', ' ') + ")";
    return filters;
}
