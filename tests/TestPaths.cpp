// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TestHelpers.h"
#include "platform/Exception.h"
#include "platform/Paths.h"
#include "platform/WebAddress.h"

#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using ::testing::HasSubstr;

namespace {

#ifdef _WIN32
// Lets one table serve both platforms: a row or test states what differs on Windows through this
// constant.
constexpr bool kOnWindows = true;
#else
constexpr bool kOnWindows = false;
#endif

TEST(Paths, NativePathTurnsBackslashesIntoSlashes) {
    EXPECT_EQ(ToNativePath("/games/ut\\System\\Foo.u"), "/games/ut/System/Foo.u");
}

TEST(Paths, LandsInExistingFoldersAndFilesOfAnyLetterCase) {
    TTestFolder game;
    fs::create_directories(game / "System");
    fs::create_directories(game / "Maps/Sub");
    {
        std::FILE* file = std::fopen((game / "System/Core.u").c_str(), "w");
        std::fclose(file);
    }
    EXPECT_EQ(ResolveCase(game.Path() + "\\SYSTEM\\core.U"), game / "System/Core.u");
    // The folders take their spelling from the disk. The last part does not exist, so it keeps the
    // spelling it was given.
    EXPECT_EQ(ResolveCase(game.Path() + "\\maps\\SUB\\New.unr"), game / "Maps/Sub/New.unr");
    // What does not exist is kept as given, also below a missing folder.
    EXPECT_EQ(ResolveCase(game.Path() + "\\Textures\\maps\\x"), game / "Textures/maps/x");
}

// An exact match wins over one that differs only in letter case. With "SYSTEM" neither folder
// matches exactly, and the choice must not depend on the order in which the disk lists them.
TEST(Paths, PrefersTheExactSpellingWhenSeveralExist) {
    if (kOnWindows) GTEST_SKIP() << "Windows holds one spelling of a name only";
    TTestFolder folder;
    fs::create_directories(folder / "system");
    fs::create_directories(folder / "System");
    EXPECT_EQ(ResolveCase(folder / "System"), folder / "System");
    EXPECT_EQ(ResolveCase(folder / "system"), folder / "system");
    EXPECT_EQ(ResolveCase(folder / "SYSTEM"), folder / "System");  // the same one every time
}

TEST(Paths, ForceDirectoriesCreatesOnlyWhatIsMissing) {
    TTestFolder game;
    fs::create_directories(game / "System");
    TPathResolver resolver;
    // The existing folder is found in spite of its other spelling, the two below it are created as
    // given, and the trailing separator stays in the result.
    EXPECT_EQ(resolver.ForceDirectories(game.Path() + "\\SYSTEM\\Sub\\Deeper\\"), game / "System/Sub/Deeper/");
    // A second folder named SYSTEM would show up in this listing.
    EXPECT_EQ(TreeListing(game.Path()), "System/\nSystem/Sub/\nSystem/Sub/Deeper/\n");
    // The resolver's listings learn about what it created.
    EXPECT_EQ(resolver.Resolve(game.Path() + "\\system\\SUB"), game / "System/Sub");
}

TEST(Paths, ForceDirectoriesReportsAFileInTheWay) {
    TTestFolder game;
    // A plain file stands where the path needs a folder, so nothing can be created below it.
    std::FILE* file = std::fopen((game / "Maps").c_str(), "w");
    std::fclose(file);
    TPathResolver resolver;
    EXPECT_THROW(resolver.ForceDirectories(game.Path() + "\\Maps\\Sub\\"), Exception);
}

// An entry name as an archive may hold it, and whether joining it to a folder must fail.
struct JoinCase {
    std::string entry;
    bool refused;
};

// Windows strips trailing dots from a name, so there these leave the folder
// too.
const JoinCase kJoinCases[] = {
    {"System\\Foo.u", false},     {"\\System\\Foo.u", false}, {"a..b\\c..", kOnWindows},
    {"...\\x", kOnWindows},       {"Maps\\.\\A.unr", false},  {"..", true},
    {"..\\Foo.u", true},          {"Maps\\..\\..\\x", true},  {"Maps/../../x", true},
    {"Maps\\Sub\\..", true},      {"/etc/passwd", true},      {"\\\\server\\share\\x", true},
    {"C:\\Windows\\x.dll", true}, {"c:x.dll", true},
};

// Names that Windows would change or open as something else than a file in
// the folder: refused there, plain names on Linux.
const JoinCase kWindowsNameCases[] = {
    {"ab:c.txt", true},     {"Maps\\A.unr:hidden", true}, {"a<b", true},          {"a>b", true},
    {"a\"b", true},         {"a|b", true},                 {"a?b", true},          {"a*b", true},
    {"CON", true},          {"con.txt", true},             {"Maps\\Nul", true},   {"AUX.tar.gz", true},
    {"PRN  ", true},        {"CON .txt", true},            {"com1", true},         {"LPT9.log", true},
    {"COM\xC2\xB9.txt", true}, {".. .", true},                {"Maps\\x.", true},    {"x \\y", true},
    {"COM10", false},       {"CONSOLE.txt", false},        {"com.txt", false},     {"NULL", false},
    {".hidden", false},     {"a b.c", false},              {"Maps\\.\\x", false},
};

// Checks one entry against the given verdict. The verdict is separate from the case's own field
// because one caller changes it by platform.
void ExpectJoinResult(const JoinCase& c, bool refused) {
    if (refused) {
        try {
            JoinEntryPath("/dest", c.entry);
            // Reached only if nothing was thrown. ADD_FAILURE records the failure and does not
            // throw, so the handler below does not see it.
            ADD_FAILURE() << "accepted " << c.entry;
        } catch (const Exception& error) {
            EXPECT_THAT(error.what(), HasSubstr("\"" + c.entry + "\"")) << "the refusal names the entry";
        }
    } else {
        // An accepted entry is appended unchanged behind one backslash, even if it starts with a
        // backslash itself: "\System\Foo.u" gives "/dest\\System\Foo.u" with two in a row.
        EXPECT_EQ(JoinEntryPath("/dest", c.entry), "/dest\\" + c.entry);
    }
}

TEST(Paths, JoinEntryPathRefusesNamesThatWindowsWouldChange) {
    // On Linux each row must be accepted; on Windows the row's own field decides.
    for (const JoinCase& c : kWindowsNameCases) ExpectJoinResult(c, kOnWindows && c.refused);
}

TEST(Paths, JoinEntryPathRefusesNamesThatLeaveTheFolder) {
    for (const JoinCase& c : kJoinCases) ExpectJoinResult(c, c.refused);
}

// A line break would add lines to the deinstallation log; a NUL would cut
// the path short at the file system ("a\0b" writing "a"). The message shows
// the characters as their pictures, never raw.
TEST(Paths, JoinEntryPathRefusesNamesWithControlCharacters) {
    // The entry, then how the message must show it. A control character is shown as the character
    // at U+2400 plus its code, so 0x0D becomes U+240D and 0x1F becomes U+241F. Entries with a NUL
    // are built with an explicit length, as a plain literal would end there.
    const std::pair<std::string, std::string> cases[] = {
        {"Evil.u\r\nFile=(Evil.umod,.bashrc,/home/victim)", "Evil.u\u240D\u240AFile=(Evil.umod,.bashrc,/home/victim)"},
        {std::string("a\0b", 3), "a\u2400b"},
        {std::string("..\0\\x", 5), "..\u2400\\x"},
        {"Tab\there", "Tab\u2409here"},
        {"\x1F", "\u241F"},
    };
    for (const auto& [entry, shown] : cases) {
        try {
            JoinEntryPath("/dest", entry);
            ADD_FAILURE() << "accepted " << shown;
        } catch (const Exception& error) {
            // Compares the whole message, so a raw control character left anywhere in it fails the
            // test.
            EXPECT_EQ(std::string(error.what()),
                      "The entry \"" + shown + "\" has control characters in its name and was refused.");
        }
    }
    // 0x7F and bytes above it are not refused, and they pass through unchanged even where they are
    // not valid UTF-8.
    EXPECT_EQ(JoinEntryPath("/dest", "Caf\xE9 \x7F.u"), "/dest\\Caf\xE9 \x7F.u");
}

TEST(WebAddress, OnlyWebAndMailAddressesAreOpened) {
    const std::pair<std::string, std::string> cases[] = {
        {"http://mod.example/", "http://mod.example/"},   {"HTTPS://Mod.Example", "HTTPS://Mod.Example"},
        {"ftp://files.example", "ftp://files.example"},   {"mailto:me@mod.example", "mailto:me@mod.example"},
        {"www.mod.example", "http://www.mod.example"},    {" http://x.example ", "http://x.example"},
        {"file:///etc/passwd", ""},                        {"/usr/bin/xterm", ""},
        {"C:\\Windows\\evil.exe", ""},                   {"javascript:alert(1)", ""},
        {"", ""},                                          {"http://", ""},
    };
    for (const auto& [text, opened] : cases) EXPECT_EQ(WebAddressToOpen(text), opened) << text;
}

}  // namespace
