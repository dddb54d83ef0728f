#pragma once

#include <string>

// Prints how fast the checksum of a 1 GiB archive is verified, against a
// plain read of the same file.
void BenchChecksum(const std::string& folder);
