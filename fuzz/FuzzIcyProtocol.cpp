// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A radio server's response: the header lines up to the first empty line,
// then the body split into audio and metadata, fed in pieces whose sizes
// the input's first byte sets, as a connection delivers them.
#include "FuzzFiles.h"
#include "audio/IcyProtocol.h"

#include <algorithm>
#include <string_view>

namespace {

struct TDiscard : TIcyDemuxer::TSink {
    void Audio(const std::uint8_t*, std::size_t) override {}
    void Metadata(std::string text) override { IsPlausibleMetadata(text); }
};

// A header without an interval still has its body cut at this one, so that
// the demuxer sees every input.
constexpr std::size_t kDefaultInterval = 16;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::size_t piece = data[0] % 32 + 1;
    std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    TIcyHeaderTags tags;
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end == std::string_view::npos ? rest.size() : end + 1);
        rest.remove_prefix(line.size());
        const std::string_view text = WithoutLineEnd(line);
        if (text.empty()) break;
        IsIcyHeaderLine(text);
        MetaIntervalOf(text);
        tags.AddLine(text);
    }
    tags.Block();
    TIcyDemuxer demuxer(tags.MetaInterval() ? tags.MetaInterval() : kDefaultInterval);
    TDiscard sink;
    const auto* body = reinterpret_cast<const std::uint8_t*>(rest.data());
    for (size_t at = 0; at < rest.size(); at += piece)
        if (!demuxer.Feed(body + at, std::min(piece, rest.size() - at), sink)) break;
    return 0;
}
