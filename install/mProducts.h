// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>
#include <vector>

// What a game's System\Manifest.ini says is installed in it.
enum TProductsState {
    psNoGameFolder,     // the folder does not exist
    psNoManifest,       // no such file: an empty list, no message
    psNoMasterProduct,  // the second line is neither the MasterProduct nor the Product key
    psListed,
};

struct TGameProducts {
    TProductsState State = psNoManifest;
    std::vector<std::string> Captions;  // the Group values, in file order
};

// The text of a manifest file: UTF-16 little- or big-endian after its
// byte-order mark (as UTF-8 here), else 8-bit text.
std::string ManifestFileText(const std::string& bytes);
// Its lines, which end at CR, LF or CR LF.
std::vector<std::string> ManifestLines(const std::string& bytes);

// Reads game folder + "\System\Manifest.ini" (through the prefix for a folder
// with a drive). Its second line must have the key "MasterProduct", as an
// installed client's has, or "Product", as a server's has (which the setup
// program may give a MasterProduct line further down); a file of fewer than
// two lines has none. Every line whose key is exactly "Group" gives its value
// as a product. Key and value are fields 1 and 2 of the line cut at "=".
// Only the file's first 16 MiB are read, and a line longer than 64 KiB gives
// no product.
TGameProducts ReadGameProducts(const std::string& gameFolder, const std::string& prefix);
