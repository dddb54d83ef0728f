// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "audio/MpegDecoder.h"

TMpegDecoder NewMpegDecoder() {
    int error = MPG123_OK;
    TMpegDecoder decoder(mpg123_new(nullptr, &error), mpg123_delete);
    if (!decoder) return decoder;
    mpg123_handle* mh = decoder.get();
    mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0);
    mpg123_format_none(mh);
    const long* rates = nullptr;
    std::size_t count = 0;
    mpg123_rates(&rates, &count);
    for (std::size_t i = 0; i < count; ++i)
        if (mpg123_format(mh, rates[i], MPG123_STEREO, MPG123_ENC_SIGNED_16) != MPG123_OK)
            return TMpegDecoder(nullptr, mpg123_delete);
    return decoder;
}
