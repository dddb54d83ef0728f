// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QAbstractButton;
class QWidget;

// Windows of fixed layout place their controls by hand; these measures let
// them give a control the room its text needs in the current language,
// font and style.

// The width a control needs to show its whole text: what a label or check
// box asks for, and for a button its caption and icon with the style's
// margin and frame (without the smallest width some styles give every
// button). 0 for a control whose text is not measured: one without text or
// showing only its icon, a label that wraps or cuts its text on purpose.
int TextWidthNeeded(const QWidget& control);

// Widens a button placed by hand to its caption when that needs more than
// its width, keeping its right edge where it is.
void FitButtonToText(QAbstractButton& button);
