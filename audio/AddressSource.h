#pragma once

#include "audio/AudioSource.h"

#include <cstdint>
#include <memory>

// The source for an internet address (http://, ftp://): where a stream's
// address becomes something the mixer can play. Null when it cannot be
// opened; `saveName`, when neither null nor empty, names a file that keeps a
// copy of what arrives.
std::unique_ptr<TAudioSource> OpenAddressSource(const char* url, std::uint32_t offset, std::uint32_t flags,
                                                const char* saveName);
