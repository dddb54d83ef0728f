// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "audio/MediaInput.h"
#include "audio/SampledSource.h"

#include <memory>
#include <sndfile.h>
#include <vector>

// A sampled file (WAV, OGG Vorbis, and the other formats libsndfile reads)
// brought to stereo: mono is doubled, of more channels the first two are
// taken. MPEG audio that libsndfile recognises goes to libmpg123 instead,
// since libsndfile only estimates its length.
class TFileSource : public TSampledSource {
public:
    // Null when the bytes are no file libsndfile or, for MPEG audio,
    // libmpg123 decodes.
    static std::unique_ptr<TAudioSource> Open(std::unique_ptr<TMediaInput> input);
    ~TFileSource() override;

protected:
    std::size_t Decode(std::int16_t* out, std::size_t frames) override;

private:
    explicit TFileSource(std::unique_ptr<TMediaInput> input);
    bool OpenDecoder();
    bool IsMpeg() const;
    std::unique_ptr<TMediaInput> ReleaseInput();

    static SF_VIRTUAL_IO VirtualIo();

    std::unique_ptr<TMediaInput> FInput;
    sf_count_t FInputPosition = 0;
    SNDFILE* FFile = nullptr;
    SF_INFO FInfo{};
    std::vector<std::int16_t> FBlock;  // decoded frames, in the file's channel count
};
