// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The parts of the ICY streaming protocol that a radio server adds to plain
// HTTP: `icy-` lines in the response header, and metadata blocks cut into the
// audio data every `icy-metaint` bytes. Pure functions over bytes, so any
// input can be thrown at them without a network.

// Metadata is at most 255 × 16 bytes a block; a larger interval than this
// is not a radio server's.
inline constexpr std::size_t kMaxMetaInterval = 1 << 20;
// The `icy-` lines kept of one header; a server that sends more is cut off
// there rather than growing memory.
inline constexpr std::size_t kMaxIcyHeaderBytes = 16 * 1024;

// True when `line` (one header line, without its line end) begins with
// "icy-" in any letter case.
bool IsIcyHeaderLine(std::string_view line);

// The interval of an "icy-metaint" header line: nullopt when the line is of
// another field, 0 when its value is not a number from 1 to kMaxMetaInterval.
std::optional<std::size_t> MetaIntervalOf(std::string_view line);

// A header line without its CR LF (or LF) end.
std::string_view WithoutLineEnd(std::string_view line);

// The `icy-` lines of one response header, kept exactly as received, as
// the tag block: zero-terminated texts ending with an empty text.
class TIcyHeaderTags {
public:
    // Returns false when the line is an "icy-metaint" line with a broken value.
    bool AddLine(std::string_view line);
    void Clear();

    std::size_t MetaInterval() const { return FMetaInterval; }
    // Empty when the header held no `icy-` line; else the block, whose
    // final empty text is the terminator c_str() adds.
    const std::string& Block() const { return FBlock; }

private:
    std::string FBlock;
    std::size_t FMetaInterval = 0;
};

// Splits the body of a response with metadata into audio bytes and metadata
// texts: `interval` audio bytes, one length byte L, L × 16 bytes of text
// padded with zero bytes, and so on.
class TIcyDemuxer {
public:
    struct TSink {
        virtual ~TSink() = default;
        virtual void Audio(const std::uint8_t* data, std::size_t size) = 0;
        // A complete, non-empty metadata text, without its padding.
        virtual void Metadata(std::string text) = 0;
    };

    // `interval` 0: the body is all audio.
    explicit TIcyDemuxer(std::size_t interval);

    // Returns false, and takes nothing more, once a block is found broken:
    // control characters in the text, or text after the padding began (a
    // length byte that reaches past the block into the audio).
    bool Feed(const std::uint8_t* data, std::size_t size, TSink& sink);

private:
    bool FinishBlock(TSink& sink);

    std::size_t FInterval;
    std::size_t FAudioLeft;
    std::size_t FMetaLeft = 0;
    bool FInLength = false;
    bool FBroken = false;
    std::string FBlock;
};

// True when a metadata text looks like the protocol's `Key='value';` pairs:
// no control characters, and at least one "='".
bool IsPlausibleMetadata(std::string_view text);
