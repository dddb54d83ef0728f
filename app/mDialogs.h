// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QMessageBox>
#include <QStringList>
#include <initializer_list>
#include <string>

class QWidget;

// Places a window centred over the main window and shows it modally.
void ShowCentered(QWidget& window);
// Moves and shrinks a window whose saved bounds do not fit the screen it
// opens on (another screen, another scale) into that screen's free area.
void FitToScreen(QWidget& window);

// A Windows filter "Text|*.a;*.b|..." as the file dialog's name filters.
QStringList NameFilters(const QString& filter);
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

// Where a folder picker opens: `wanted` when it is a folder, else the
// desktop folder (XDG_DESKTOP_DIR of user-dirs.dirs) when it exists, else
// the home folder. A picker opened in a folder that is missing could not
// choose anything.
QString FolderPickerStart(const QString& wanted);
// Asks for a folder with a picker of the given title and prompt that opens
// at FolderPickerStart(start); the chosen folder, or an empty text when the
// user cancels.
QString ChooseFolder(QWidget* parent, const QString& title, const QString& prompt, const QString& start);

// Tab visits the controls in the given order, the order in which the window
// is read: by rows from the top, each row from the left.
void SetTabChain(std::initializer_list<QWidget*> controls);
