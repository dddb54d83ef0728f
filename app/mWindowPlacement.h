// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <optional>

// Rectangles in the screen's coordinates; Right and Bottom lie just outside.
struct TScreenRect {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    int Right() const { return Left + Width; }
    int Bottom() const { return Top + Height; }
    bool operator==(const TScreenRect&) const = default;
};

// How far the window manager's frame reaches out of the window's inside.
struct TFrameExtents {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
};

// Where a window opens whose inside was saved at `inside`, on a screen whose
// free area (without panels) is `available`. Nothing when the framed window
// lies wholly in that area: it opens as saved. Otherwise the framed window,
// shrunk to the area, though never below `minimum` (an inside size), and
// moved into it by no more than it takes; when it cannot fit, its top left
// corner, where the title bar begins, stays in the area.
std::optional<TScreenRect> FittedFrame(const TScreenRect& inside, const TFrameExtents& frame,
                                       const TScreenRect& available, int minimumWidth, int minimumHeight);
