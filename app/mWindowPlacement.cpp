// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/mWindowPlacement.h"

#include <algorithm>

namespace {

// One side's position: as far from `start` as the saved one, pulled back
// so that it ends by `end`, but never before `start`.
int FittedStart(int saved, int length, int start, int end) {
    return std::max(start, std::min(saved, end - length));
}

}  // namespace

std::optional<TScreenRect> FittedFrame(const TScreenRect& inside, const TFrameExtents& frame,
                                       const TScreenRect& available, int minimumWidth, int minimumHeight) {
    if (available.Width <= 0 || available.Height <= 0) return std::nullopt;  // no screen to fit to
    const TScreenRect framed{inside.Left - frame.Left, inside.Top - frame.Top,
                             inside.Width + frame.Left + frame.Right, inside.Height + frame.Top + frame.Bottom};
    if (framed.Left >= available.Left && framed.Top >= available.Top && framed.Right() <= available.Right() &&
        framed.Bottom() <= available.Bottom())
        return std::nullopt;
    const int frameWidth = framed.Width - inside.Width;
    const int frameHeight = framed.Height - inside.Height;
    const int width = std::max(std::min(framed.Width, available.Width), minimumWidth + frameWidth);
    const int height = std::max(std::min(framed.Height, available.Height), minimumHeight + frameHeight);
    return TScreenRect{FittedStart(framed.Left, width, available.Left, available.Right()),
                       FittedStart(framed.Top, height, available.Top, available.Bottom()), width, height};
}
