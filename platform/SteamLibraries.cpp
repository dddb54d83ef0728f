// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/SteamLibraries.h"

#include "platform/FileSystemPath.h"
#include "platform/Streams.h"
#include "platform/TextCodec.h"

#include <string_view>

namespace {

constexpr size_t kMaxFileSize = 4u << 20;
// Bounds the recursion of ReadKeys, and so the stack it takes. The top level is depth 0; a block
// opened inside depth 16 is skipped.
constexpr int kMaxDepth = 16;

// One key of the text key-value format, with a text value or a block of keys.
struct TKeyValue {
    std::string Key;
    std::string Value;
    std::vector<TKeyValue> Children;
    // Tells an empty block from an empty text value, since both leave Value and Children empty.
    bool IsBlock = false;
};

// Reads the text in one forward pass. Nested ReadKeys calls share FPos, so each caller goes on
// where the inner block ended.
class TKeyValueReader {
public:
    explicit TKeyValueReader(const std::string& text) : FText(text) {}

    // The keys up to the end of the text or of the current block.
    std::vector<TKeyValue> ReadKeys(int depth) {
        std::vector<TKeyValue> keys;
        std::string token;
        bool quoted = false;
        while (NextToken(token, quoted)) {
            // A quoted brace is plain text. An unquoted one ends this level, even at depth 0,
            // where no block is open.
            if (!quoted && token == "}") break;
            TKeyValue key;
            key.Key = token;
            // A key with no value after it, as in a file cut short, is dropped; the keys before it
            // stay.
            if (!NextToken(token, quoted)) break;
            if (!quoted && token == "{") {
                key.IsBlock = true;
                if (depth == kMaxDepth) {
                    // The skipped block's key is not kept either, as `continue` passes over the
                    // push_back.
                    SkipBlock();
                    continue;
                }
                key.Children = ReadKeys(depth + 1);
            } else if (!quoted && token == "}") {
                break;
            } else {
                key.Value = token;
            }
            keys.push_back(std::move(key));
        }
        return keys;
    }

private:
    // Starts after the opening brace, hence the count of 1. Counting instead of recursing lets any
    // depth of nesting pass without using stack.
    void SkipBlock() {
        std::string token;
        bool quoted = false;
        for (int open = 1; open > 0 && NextToken(token, quoted);) {
            if (quoted) continue;
            if (token == "{") ++open;
            if (token == "}") --open;
        }
    }

    // Skips blanks, // comments and [$CONDITION] marks.
    void SkipSpace() {
        while (FPos < FText.size()) {
            const char c = FText[FPos];
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
                ++FPos;
            } else if (FText.compare(FPos, 2, "//") == 0 || c == '[') {
                // A comment or mark that is never closed runs to the end of the text.
                const size_t end = FText.find(c == '[' ? ']' : '\n', FPos);
                FPos = end == std::string::npos ? FText.size() : end + 1;
            } else {
                return;
            }
        }
    }

    bool NextToken(std::string& token, bool& quoted) {
        SkipSpace();
        token.clear();
        if (FPos >= FText.size()) return false;
        quoted = FText[FPos] == '"';
        if (!quoted) {
            if (FText[FPos] == '{' || FText[FPos] == '}') {
                token = FText[FPos++];
                return true;
            }
            // Takes at least one character, as blanks, braces and quotes were dealt with above, so
            // the callers' loops always move on.
            while (FPos < FText.size() && std::string_view(" \t\r\n{}\"").find(FText[FPos]) == std::string_view::npos)
                token += FText[FPos++];
            return true;
        }
        for (++FPos; FPos < FText.size(); ++FPos) {
            if (FText[FPos] == '"') {
                ++FPos;
                return true;
            }
            if (FText[FPos] == '\\' && FPos + 1 < FText.size()) {
                const char escaped = FText[++FPos];
                // Any escaped character but n and t stands for itself: D:\\Games reads as
                // D:\Games, and \" does not end the text.
                token += escaped == 'n' ? '\n' : escaped == 't' ? '\t' : escaped;
            } else {
                token += FText[FPos];
            }
        }
        return false;  // a text without its closing quote ends the file's reading
    }

    // Not a copy: the text must outlive the reader.
    const std::string& FText;
    size_t FPos = 0;
};

bool IsNumber(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// Takes both layouts, "1" "/games" and "1" { "path" "/games" }. Anything else gives an empty path,
// which IsAbsoluteFolder then refuses.
std::string PathOf(const TKeyValue& library) {
    if (!library.IsBlock) return IsNumber(library.Key) ? library.Value : std::string();
    for (const TKeyValue& field : library.Children)
        if (!field.IsBlock && SameTextAscii(field.Key, "path")) return field.Value;
    return {};
}

// "/folder", or on Windows "C:\folder".
bool IsAbsoluteFolder(const std::string& path) {
    return !path.empty() && FileSystemPath(path).is_absolute();
}

// The folder with "." and ".." taken away and no separator at its end.
std::string NormalFolder(const std::string& path) {
    std::filesystem::path folder = FileSystemPath(path).lexically_normal();
    // "/games/lib/" has an empty file name, so its parent "/games/lib" is the same folder without
    // the separator. The root "/" has none either and must stay whole.
    if (!folder.has_filename() && folder != folder.root_path()) folder = folder.parent_path();
    return Utf8Path(folder);
}

}  // namespace

// Folders come in the file's order, with repeats kept and without a check that they exist.
std::vector<std::string> SteamLibraryFolders(const std::string& steamFolder) {
    std::string text;
    if (!TryReadFileHead(steamFolder + "/steamapps/libraryfolders.vdf", kMaxFileSize, text)) return {};
    std::vector<std::string> folders;
    for (const TKeyValue& root : TKeyValueReader(text).ReadKeys(0)) {
        if (!root.IsBlock || !SameTextAscii(root.Key, "libraryfolders")) continue;
        for (const TKeyValue& library : root.Children) {
            const std::string path = PathOf(library);
            if (IsAbsoluteFolder(path)) folders.push_back(NormalFolder(path));
        }
    }
    return folders;
}
