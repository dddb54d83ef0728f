// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <string>

class QUrl;

// File names are the bytes the system gives, which need not be UTF-8
// ("caf\xE9.umod" from an old disk). Qt's texts of them (dialogs, dropped
// addresses, arguments) replace such bytes, and the file is then not found
// by its text; these give the bytes back.

// The path of a dropped file, from its address's percent-encoded bytes;
// empty for an address that is no local file.
std::string DroppedFilePath(const QUrl& url);
// The path a file dialog returns, each name that the dialog could not show
// exactly taken as the one name in its folder that shows that way.
std::string ChosenFilePath(const QString& path);
