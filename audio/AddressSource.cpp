#include "audio/AddressSource.h"

// Internet streams are not played yet: every address fails to open.
std::unique_ptr<TAudioSource> OpenAddressSource(const char*, std::uint32_t, std::uint32_t, const char*) {
    return nullptr;
}
