// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "install/mArchiveIntegrity.h"

#include "app/mLanguage.h"
#include "platform/Exception.h"
#include "platform/TextCodec.h"
#include "umod/mChecksum.h"

#include <string>

namespace {

constexpr int kDamagedArchiveMessage = 110;
// For a language file written before the message was.
const char* const kDamagedArchiveText =
    "The archive is damaged: its stored checksum is %1, but its contents give %2. Nothing was installed.";

std::string ReplacedOnce(std::string text, const std::string& placeholder, const std::string& value) {
    const size_t at = text.find(placeholder);
    return at == std::string::npos ? text : text.replace(at, placeholder.size(), value);
}

}  // namespace

void CheckArchiveChecksum(const TUMOD& archive) {
    const TArchiveChecksum checksum = ComputeArchiveChecksum(archive);
    if (checksum.Matches()) return;
    const std::string language = LanguageText(kDamagedArchiveMessage);
    const std::string message = language.empty() ? kDamagedArchiveText : DisplayText(language);
    throw Exception(ReplacedOnce(ReplacedOnce(message, "%1", ChecksumText(checksum.Stored)), "%2",
                                 ChecksumText(checksum.Computed)));
}
