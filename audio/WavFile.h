#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes interleaved 16-bit stereo samples at 44,100 Hz as a WAV file,
// atomically: the file appears complete under its name, or not at all.
void WriteWavFile(const std::string& path, const std::vector<std::int16_t>& samples);
