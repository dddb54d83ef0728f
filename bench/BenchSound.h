#pragma once

#include <string>

// Prints the CPU cost of playback: how many times faster than real time one
// core decodes and mixes a module and an MP3 with the equaliser on.
void BenchSound(const std::string& folder);
