#pragma once

#include <string>
#include <string_view>

// The names of the temporaries that TAtomicFileWriter writes, shared by the
// systems' sides.

// A fresh ".tarnwick-<process>-<n>.tmp" name in a folder.
std::string TemporaryName(const std::string& folder, unsigned long processId);
// True for a name that TemporaryName makes.
bool IsTemporaryName(std::string_view name);
