#pragma once

#include <optional>
#include <string>

// Plays `file` through the audio engine as the player does (a stream first,
// else module music; flat equaliser, full volume), but into a 16-bit stereo
// 44,100 Hz WAV file at `target`, as fast as the machine decodes. Without
// `seconds` it stops where the engine reports the end; with it, it writes
// exactly that long (silence after the end: one pass, no loop). Returns the
// seconds written. A file that opens neither way raises an error naming it
// as `shownName` (the file's own name when empty) and writes nothing.
double RenderToWav(const std::string& file, const std::string& target, std::optional<double> seconds,
                   const std::string& shownName = "");
