#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// Writes 16-bit stereo frames at 44,100 Hz as a WAV file, atomically: the
// file appears complete under its name on Commit, or not at all. The frames
// wait in an anonymous temporary file until then, as the header needs their
// count first, so a long recording takes no memory.
class TWavFileWriter {
public:
    explicit TWavFileWriter(std::string target);
    ~TWavFileWriter();
    TWavFileWriter(const TWavFileWriter&) = delete;
    TWavFileWriter& operator=(const TWavFileWriter&) = delete;

    void Append(const std::int16_t* frames, std::size_t count);
    void Commit();

private:
    std::string FTarget;
    std::FILE* FFrames;
    std::uint64_t FDataBytes = 0;
};
