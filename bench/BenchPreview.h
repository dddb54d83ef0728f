#pragma once

#include <string>

// Prints how a 50 MiB text entry opens in the text preview: how long the
// window waits at most, and how much memory the text takes.
void BenchPreview(const std::string& folder);
