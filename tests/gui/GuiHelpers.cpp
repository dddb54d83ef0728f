#include "GuiHelpers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>

TShownBox CloseMessageBoxOf(const std::function<void()>& action) {
    TShownBox shown;
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [&shown, poll] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        shown.Title = box->windowTitle();
        shown.Text = box->text();
        shown.Icon = box->icon();
        for (QAbstractButton* button : box->buttons()) shown.Buttons << button->text();
        poll->stop();
        box->buttons().first()->click();
    });
    poll->start(10);
    action();
    delete poll;
    return shown;
}
