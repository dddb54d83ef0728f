#pragma once

#include <string>

// Prints how the time of a native installation and removal grows with the
// lines of the manifests: 100,000 lines against ten times 10,000.
void BenchNativeInstall(const std::string& folder);
