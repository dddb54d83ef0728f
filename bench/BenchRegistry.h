#pragma once

#include <string>

// Prints how long a hostile Wine registry file of 59 MiB, keys hundreds of
// levels deep, takes to read, and how much memory its index takes at the
// peak against the file's size.
void BenchRegistry(const std::string& folder);
