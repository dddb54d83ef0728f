// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class TUMOD;

// Refuses an archive whose bytes no longer give the checksum its trailer
// stores, with the current language's message naming both values. Meant for
// the start of an installation, before anything is written: a damaged
// archive would install damaged files.
void CheckArchiveChecksum(const TUMOD& archive);
