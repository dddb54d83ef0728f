// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "audio/IcyProtocol.h"

#include <algorithm>
#include <charconv>

namespace {

// Parses the ICY parts of a stream: header lines into tags, and a body in which metadata blocks
// interrupt the audio. TIcyHeaderTags collects the icy- lines and the interval; a TIcyDemuxer
// built with an interval then splits the body and hands audio and text to a sink. The demuxer
// keeps its place between calls, so the data may be cut at any byte.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return (a >= 'A' && a <= 'Z' ? a + 32 : a) == (b >= 'A' && b <= 'Z' ? b + 32 : b);
           });
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

}  // namespace

bool IsIcyHeaderLine(std::string_view line) {
    return StartsWithNoCase(line, "icy-");
}

// Gives nothing when the line is not this field, and 0 when it is but the value is unusable, so
// that AddLine can tell a missing interval from a bad one. "icy-metaint: 16x" gives 0, because the
// number must reach the end of the text.
std::optional<std::size_t> MetaIntervalOf(std::string_view line) {
    constexpr std::string_view field = "icy-metaint";
    if (!StartsWithNoCase(line, field)) return std::nullopt;
    std::string_view rest = Trimmed(line.substr(field.size()));
    if (rest.empty() || rest.front() != ':') return std::nullopt;
    rest = Trimmed(rest.substr(1));
    std::size_t value = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    if (error != std::errc() || end != rest.data() + rest.size() || value == 0 || value > kMaxMetaInterval)
        return 0;
    return value;
}

std::string_view WithoutLineEnd(std::string_view line) {
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

bool TIcyHeaderTags::AddLine(std::string_view line) {
    line = WithoutLineEnd(line);
    if (!IsIcyHeaderLine(line)) return true;
    if (const auto interval = MetaIntervalOf(line)) {
        // A bad interval fails the header, as audio and metadata could not be told apart without
        // it.
        if (*interval == 0) return false;
        FMetaInterval = *interval;
    }
    // A zero byte inside a line would end its text early; such a line is cut there.
    line = line.substr(0, line.find('\0'));
    // The 1 counts the closing zero byte. A line that does not fit is left out whole and still
    // returns true; an interval it carried has already been taken.
    if (line.empty() || FBlock.size() + line.size() + 1 > kMaxIcyHeaderBytes) return true;
    FBlock.append(line);
    FBlock.push_back('\0');
    return true;
}

void TIcyHeaderTags::Clear() {
    FBlock.clear();
    FMetaInterval = 0;
}

TIcyDemuxer::TIcyDemuxer(std::size_t interval) : FInterval(interval), FAudioLeft(interval) {}

bool TIcyDemuxer::Feed(const std::uint8_t* data, std::size_t size, TSink& sink) {
    if (FBroken) return false;
    if (FInterval == 0) {
        sink.Audio(data, size);
        return true;
    }
    while (size > 0) {
        if (FAudioLeft > 0) {
            const std::size_t take = std::min(FAudioLeft, size);
            sink.Audio(data, take);
            data += take;
            size -= take;
            FAudioLeft -= take;
            // Remembered in a field, because the length byte may only come with the next call.
            FInLength = FAudioLeft == 0;
        } else if (FInLength) {
            // The length byte counts units of 16: 3 announces 48 bytes, and 255 the most, 4080.
            // Zero means an empty block, so audio follows at once.
            FMetaLeft = std::size_t(*data++) * 16;
            --size;
            FInLength = false;
            FBlock.clear();
            if (FMetaLeft == 0) FAudioLeft = FInterval;
        } else {
            const std::size_t take = std::min(FMetaLeft, size);
            FBlock.append(reinterpret_cast<const char*>(data), take);
            data += take;
            size -= take;
            FMetaLeft -= take;
            if (FMetaLeft == 0) {
                if (!FinishBlock(sink)) return false;
                FAudioLeft = FInterval;
            }
        }
    }
    return true;
}

bool TIcyDemuxer::FinishBlock(TSink& sink) {
    const std::size_t end = FBlock.find('\0');
    const std::string_view text = std::string_view(FBlock).substr(0, end);
    // Zero bytes may only pad the end: text, then zeros, passes, but anything else after the first
    // zero breaks the demuxer for good. Without a zero, `text` is the whole block.
    const bool paddingOnly =
        end == std::string::npos || FBlock.find_first_not_of('\0', end) == std::string::npos;
    if (!paddingOnly || (!text.empty() && !IsPlausibleMetadata(text))) {
        FBroken = true;
        return false;
    }
    // A block of zeros alone is valid but does not reach the sink.
    if (!text.empty()) sink.Metadata(std::string(text));
    return true;
}

bool IsPlausibleMetadata(std::string_view text) {
    const bool control = std::any_of(text.begin(), text.end(), [](char c) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed and count as
        // control characters, which would refuse UTF-8 titles.
        return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
    });
    return !control && text.find("='") != std::string_view::npos;
}
