#pragma once

#include <QMessageBox>
#include <QStringList>
#include <string>

class QWidget;

// Places a window centred over the main window and shows it modally.
void ShowCentered(QWidget& window);
void SetMainWindow(QWidget* mainWindow);
QWidget* MainWindow();

// Hands a web address to the desktop; only web and mail addresses are opened
// and failures are not reported.
void ShellOpen(const std::string& text);
// Opens a file of the program's own (the help file) with its application.
void ShellOpenFile(const std::string& path);

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// The standard message box with its caption from the language file (keys 32
// to 34 by kind) and the given captions on its buttons, in the box's order.
QMessageBox::StandardButton LangMessageDlg(const QString& message, TMsgDlgType kind,
                                           QMessageBox::StandardButtons buttons, const QStringList& captions);
// An error box with one OK button captioned by SomeStuff key 28, showing the
// text of a SomeStuff key.
void LangErrorBox(int messageKey);
