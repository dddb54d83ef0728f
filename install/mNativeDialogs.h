// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>

class QWidget;

// Native installation and removal from the windows: a progress window while
// they run, then a message with the result (or the error, nothing changed).
// The game folder is a native one (already resolved through its prefix); the
// messages are in the language given.
void InstallNativelyWithProgress(QWidget* parent, const std::string& language, const std::string& archivePath,
                                 const std::string& gameFolder);
void UninstallNativelyWithProgress(QWidget* parent, const std::string& language, const std::string& gameFolder,
                                   const std::string& product);
// Finishes or undoes a native run that was killed, telling of a journal
// that was ignored.
void RecoverNatively(const std::string& language, const std::string& gameFolder);
