// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "audio/AddressSource.h"

#include "audio/NetworkStream.h"
#include "audio/SoundLibrary.h"

// A network stream always starts at its live point, so `offset` has nothing
// to act on.
std::unique_ptr<TAudioSource> OpenAddressSource(const char* url, std::uint32_t, std::uint32_t flags,
                                                const char* saveName) {
    TNetworkStreamOptions options;
    options.Metadata = (flags & kStreamMetadataFlag) != 0;
    options.SaveName = saveName ? saveName : "";
    return TNetworkStream::Open(url, options);
}
