// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TestHelpers.h"
#include "fixtures/FakeWine.h"
#include "fixtures/UmodWriter.h"
#include "platform/Exception.h"
#include "platform/Registry.h"

#ifdef _WIN32
#include "fixtures/TestRegistryKey.h"
#include "platform/SystemRegistry.h"
#include "platform/windows/Win32.h"
#endif

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::ElementsAre;

namespace {

// Every kind of value but a string is a read error naming the value, in
// either reader; the values are "Dword", "Binary", "Multi" and "Number" of
// the key "Apps".
void ExpectNoStringValues(const TRegistryReader& registry) {
    // Being present and being readable are checked apart: ValueExists looks only at the name, so
    // it answers true for a value that ReadString then refuses.
    for (const char* name : {"Dword", "Binary", "Multi", "Number"}) {
        EXPECT_TRUE(registry.ValueExists("Apps", name)) << name;
        try {
            registry.ReadString("Apps", name);
            // Reached only if ReadString returns. The failure is not fatal, so the remaining names
            // are still tried.
            ADD_FAILURE() << name << " read as a string";
        } catch (const Exception& error) {
            EXPECT_EQ(std::string(error.what()), "Invalid data type for '" + std::string(name) + "'");
        }
    }
}

// One backslash between components, as the queries take it. The lines of a registry file escape
// each one, so the fixtures below spell the same path with two, which is four in C++ source.
const char* const kApps = "Software\\Unreal Technology\\Installed Apps";

class WineRegistry : public ::testing::Test {
protected:
    // A second call in one test would overwrite the file of the first. RegistryText has to frame
    // the lines, since a file that does not start as a registry yields no keys at all.
    TRegistry Read(const std::vector<std::string>& lines) {
        WriteBytes(FFolder / "system.reg", RegistryText(lines));
        return TRegistry(FFolder / "system.reg");
    }
    TTestFolder FFolder;
};

TEST_F(WineRegistry, ListsSubkeysInTheRegistrysOrderNotTheFiles) {
    // The listed order differs from the expected one under a plain byte comparison too, which
    // would put "_Mod" before "ut2004". The line for "Sub" lies one level deeper and must not add
    // an entry.
    const TRegistry registry = Read({
        "[Software\\\\Unreal Technology\\\\Installed Apps\\\\ut2004] 1700000000",
        "#time=1d9f1c2b3a4e5f6",
        "\"Folder\"=\"C:\\\\UT2004\"",
        "",
        "[Software\\\\Unreal Technology\\\\Installed Apps\\\\Deus Ex] 1700000000",
        "[Software\\\\Unreal Technology\\\\Installed Apps\\\\_Mod] 1700000000",
        "[Software\\\\Unreal Technology\\\\Installed Apps\\\\UT2004\\\\Sub] 1700000000",
        "[SOFTWARE\\\\unreal technology\\\\installed apps\\\\Unreal] 1700000000",
    });
    // Upper-cased, "_" (0x5F) comes after the letters; the two spellings of
    // one key are one key, named as first met.
    EXPECT_THAT(registry.GetKeyNames(kApps), ElementsAre("Deus Ex", "Unreal", "ut2004", "_Mod"));
    // The query is in lower case, yet the answer has the file's spelling.
    EXPECT_THAT(registry.GetKeyNames("software\\unreal technology"), ElementsAre("Installed Apps"));
    EXPECT_TRUE(registry.KeyExists("Software"));  // never named on a line of its own
    // Names match by whole components: "Unreal" is only the beginning of "Unreal Technology" here.
    EXPECT_FALSE(registry.KeyExists("Software\\Unreal"));
    // An unknown key gives an empty list, not an exception.
    EXPECT_THAT(registry.GetKeyNames("No\\Such\\Key"), ElementsAre());
    EXPECT_EQ(registry.ReadString(std::string(kApps) + "\\UT2004", "FOLDER"), "C:\\UT2004");
}

TEST_F(WineRegistry, ReadsEveryFormOfString) {
    const TRegistry registry = Read({
        "[Key\\\\With \\\"Quote\\\" and \\x00e9] 0",
        "@=\"default\"",
        "\"Plain\"=\"a\\\\b \\\"q\\\" \\x263a\\x0041 tab\\tend\"",
        "\"Cut\"=\"before\\0after\"",
        "\"Expand\"=str(2):\"%SystemRoot%\\\\x\"",
        "\"Hex\"=hex(1):43,00,3a,00,5c,00,\\",
        "  47,00,00,00",
        "\"Utf8\"=\"Caf\xC3\xA9\"",
        "\"Surrogates\"=\"\\xd83d\\xde00\"",
    });
    // The key is looked up in lower case and in UTF-8, so the escaped quotes and \x00e9 of the
    // header line must have been decoded.
    const std::string key = "key\\with \"quote\" and \xC3\xA9";
    ASSERT_TRUE(registry.KeyExists(key));
    // The empty name stands for the key's default value, written "@" in the file.
    EXPECT_EQ(registry.ReadString(key, ""), "default");
    // \x263a becomes the three bytes E2 98 BA. The literal is split before "A" because C++ would
    // otherwise take that letter as another digit of \xBA.
    EXPECT_EQ(registry.ReadString(key, "plain"), "a\\b \"q\" \xE2\x98\xBA" "A tab\tend");
    // The string ends at its first NUL, although the file goes on with "after".
    EXPECT_EQ(registry.ReadString(key, "Cut"), "before");
    // An expandable string comes back as stored, with its variable left in place.
    EXPECT_EQ(registry.ReadString(key, "Expand"), "%SystemRoot%\\x");
    // The bytes are UTF-16, low byte first: 43,00 is "C", 3a,00 is ":", 5c,00 is the backslash and
    // 47,00 is "G", then a NUL that is dropped. The backslash at the end of the first line
    // continues the list on the next.
    EXPECT_EQ(registry.ReadString(key, "Hex"), "C:\\G");
    EXPECT_EQ(registry.ReadString(key, "Utf8"), "Caf\xC3\xA9");
    // The two halves D83D and DE00 make one character, U+1F600, which is four bytes in UTF-8.
    // Converting each half alone would give invalid text.
    EXPECT_EQ(registry.ReadString(key, "Surrogates"), "\xF0\x9F\x98\x80");
    // A missing value and a missing key both read as empty, so only ValueExists can tell a missing
    // value from an empty one.
    EXPECT_EQ(registry.ReadString(key, "Missing"), "");
    EXPECT_EQ(registry.ReadString("No\\Key", "Plain"), "");
}

TEST_F(WineRegistry, AValueThatIsNoStringIsAReadError) {
    // The key and the four names must be those that ExpectNoStringValues asks for.
    const TRegistry registry = Read({
        "[Apps] 0",
        "\"Dword\"=dword:0000002a",
        "\"Binary\"=hex:01,02",
        "\"Multi\"=str(7):\"a\\0b\\0\"",
        "\"Number\"=hex(b):01,00,00,00,00,00,00,00",
    });
    ExpectNoStringValues(registry);
}

TEST_F(WineRegistry, SkipsDamagedLinesAndKeepsTheRest) {
    // A damaged value line costs only itself, but a damaged header also ends the key before it:
    // values below it are dropped until the next good header.
    const TRegistry registry = Read({
        "[Apps\\\\Good] 0",
        "\"Folder\"=\"C:\\\\Good\"",
        "\"Open\"=\"no end",
        "\"Dword\"=dword:12345678901",
        "\"Hex\"=hex:01,zz",
        "\"Cut\"=hex:01,\\",
        "\"Folder2\"=\"C:\\\\Two\" trailing",
        "garbage line",
        "[Apps\\\\Broken",
        "\"Folder\"=\"belongs to no key\"",
        "[Apps\\\\\\\\Empty component] 0",
        "\"Folder\"=\"belongs to no key either\"",
        "[Apps\\\\" + std::string(70000, 'x') + "] 0",
        "\"Folder\"=\"belongs to the overlong key\"",
        "[Apps\\\\Late] 0",
        "\"Folder\"=\"" + std::string(70000, 'y') + "\"",
        "\"Folder\"=\"C:\\\\Late\"",
    });
    EXPECT_THAT(registry.GetKeyNames("Apps"), ElementsAre("Good", "Late"));
    // Had the broken headers left "Good" open, the "Folder" lines below them would have replaced
    // this value.
    EXPECT_EQ(registry.ReadString("Apps\\Good", "Folder"), "C:\\Good");
    for (const char* damaged : {"Open", "Dword", "Hex", "Cut", "Folder2"})
        EXPECT_FALSE(registry.ValueExists("Apps\\Good", damaged)) << damaged;
    // The short value follows one of 70,000 characters under the same name, and is the one that
    // must be read.
    EXPECT_EQ(registry.ReadString("Apps\\Late", "Folder"), "C:\\Late");
}

// A key deeper than the registry's 512 levels is damaged. The keys a file
// adds are bounded by its size, so that lines of deep new keys, three bytes a
// level, cannot take memory out of all proportion: what lies past the bound
// is left out, what comes before it reads as ever.
TEST_F(WineRegistry, TakesKeysWithinTheRegistrysDepthAndTheFilesSize) {
    // The top name counts as a level, so chain("Deep", 3, "\\") gives Deep\k\k. The separator is
    // doubled for lines of the file and single for queries.
    const auto chain = [](const std::string& top, int levels, const std::string& separator) {
        std::string path = top;
        for (int level = 1; level < levels; ++level) path += separator + "k";
        return path;
    };
    std::vector<std::string> lines = {
        "[" + chain("Deep", 512, "\\\\") + "] 0", "\"Folder\"=\"C:\\\\Deep\"",
        "[" + chain("TooDeep", 513, "\\\\") + "] 0", "\"Folder\"=\"C:\\\\TooDeep\"",
    };
    // Forty lines of 400 levels ask for 16,000 keys from roughly 48 KB of text, enough to pass the
    // bound.
    for (int n = 0; n < 40; ++n) lines.push_back("[" + chain("Wide" + std::to_string(n), 400, "\\\\") + "] 0");
    lines.insert(lines.end(), {"[Apps\\\\Late] 0", "\"Folder\"=\"C:\\\\Late\""});
    const TRegistry registry = Read(lines);

    EXPECT_EQ(registry.ReadString(chain("Deep", 512, "\\"), "Folder"), "C:\\Deep");
    // Not even the top of the path exists, so a line that is too deep is refused whole rather than
    // cut at level 512.
    EXPECT_FALSE(registry.KeyExists("TooDeep"));
    EXPECT_TRUE(registry.KeyExists(chain("Wide0", 400, "\\")));
    EXPECT_FALSE(registry.KeyExists("Wide39"));
    EXPECT_FALSE(registry.KeyExists("Apps\\Late"));
    // The empty path lists the top-level keys. Without the bound there would be 42: "Deep", the
    // forty "Wide" keys and "Apps".
    EXPECT_LT(registry.GetKeyNames("").size(), 40u);
}

TEST_F(WineRegistry, AFileThatIsNoRegistryHoldsNoKeys) {
    // The section and value are well formed, so only the first line can keep "Apps" from being
    // found.
    WriteBytes(FFolder / "other.reg", "REGEDIT4\n[Apps]\n\"Folder\"=\"x\"\n");
    EXPECT_FALSE(TRegistry(FFolder / "other.reg").KeyExists("Apps"));
    // A file that cannot be read is no error to the constructor; it gives a registry without keys.
    EXPECT_FALSE(TRegistry(FFolder / "missing.reg").KeyExists("Apps"));
    EXPECT_FALSE(TRegistry(FFolder.Path()).KeyExists("Apps"));  // a folder
}

#ifdef _WIN32
// Windows' own registry, read in a key of the tests' own below
// HKEY_CURRENT_USER: the same queries answer as they do from the file.
class SystemRegistry : public ::testing::Test {
protected:
    TTestRegistryKey FKey;
    // A std::string copy, so that the tests can append subkeys with +.
    const std::string FApps = kApps;
};

TEST_F(SystemRegistry, AnswersTheQueriesOfTheFileReader) {
    FKey.SetString(FApps + "\\UT2004", "Folder", "C:\\UT2004");
    FKey.SetString(FApps + "\\Deus Ex", "", "default");
    FKey.SetString(FApps + "\\Deus Ex", "Expand", "%SystemRoot%\\x", true);
    FKey.SetString(FApps + "\\Caf\xC3\xA9 \xE2\x98\xBA", "N\xC3\xA4me", "C:\\Spi\xC3\xA9le");
    const std::wstring cut = L"before\0after";
    FKey.SetValue(FApps + "\\Deus Ex", "Cut", REG_SZ,
                  std::string(reinterpret_cast<const char*>(cut.data()), (cut.size() + 1) * sizeof(wchar_t)));
    FKey.CreateKey(FApps + "\\UT2004\\Sub");

    const TSystemRegistry registry(FKey.Root());
    // Compared without regard to order, unlike the listing from the file. "Sub" is absent because
    // only direct children are named.
    EXPECT_THAT(registry.GetKeyNames(kApps), ::testing::UnorderedElementsAre("Caf\xC3\xA9 \xE2\x98\xBA", "Deus Ex", "UT2004"));
    // A backslash at the end of the path is accepted.
    EXPECT_THAT(registry.GetKeyNames("software\\UNREAL TECHNOLOGY\\"), ElementsAre("Installed Apps"));
    EXPECT_TRUE(registry.KeyExists("Software"));
    EXPECT_FALSE(registry.KeyExists("Software\\Unreal"));
    EXPECT_THAT(registry.GetKeyNames("No\\Such\\Key"), ElementsAre());
    EXPECT_EQ(registry.ReadString(FApps + "\\ut2004", "FOLDER"), "C:\\UT2004");
    EXPECT_EQ(registry.ReadString(FApps + "\\Deus Ex", ""), "default");
    EXPECT_EQ(registry.ReadString(FApps + "\\Deus Ex", "Expand"), "%SystemRoot%\\x");
    EXPECT_EQ(registry.ReadString(FApps + "\\Deus Ex", "Cut"), "before");
    EXPECT_EQ(registry.ReadString(FApps + "\\Caf\xC3\xA9 \xE2\x98\xBA", "N\xC3\xA4me"), "C:\\Spi\xC3\xA9le");
    EXPECT_TRUE(registry.ValueExists(FApps + "\\UT2004", "folder"));
    EXPECT_FALSE(registry.ValueExists(FApps + "\\UT2004", "Missing"));
    EXPECT_EQ(registry.ReadString(FApps + "\\UT2004", "Missing"), "");
    EXPECT_EQ(registry.ReadString("No\\Key", "Folder"), "");
}

TEST_F(SystemRegistry, AValueThatIsNoStringIsAReadError) {
    // The length is passed because the data holds zero bytes, at which a string made from the bare
    // literal would end.
    FKey.SetValue("Apps", "Dword", REG_DWORD, std::string("\x2a\0\0\0", 4));
    FKey.SetValue("Apps", "Binary", REG_BINARY, "\x01\x02");
    // Ten bytes of UTF-16: "a", NUL, "b", NUL, and the further NUL that closes the list.
    FKey.SetValue("Apps", "Multi", REG_MULTI_SZ, std::string("a\0\0\0b\0\0\0\0\0", 10));
    FKey.SetValue("Apps", "Number", REG_QWORD, std::string("\x01\0\0\0\0\0\0\0", 8));
    const TSystemRegistry registry(FKey.Root());
    ExpectNoStringValues(registry);
}

TEST_F(SystemRegistry, ALongValueIsReadWhole) {
    // As UTF-16 this takes about 200,000 bytes, so a reader with a small fixed buffer would cut it
    // or fail.
    const std::string longText(100000, 'x');
    FKey.SetString("Apps", "Long", longText);
    EXPECT_EQ(TSystemRegistry(FKey.Root()).ReadString("Apps", "Long"), longText);
}

TEST(SystemRegistryRoot, IsAPredefinedKey) {
    // An unknown root name is refused on construction, before any query is made.
    EXPECT_THROW(TSystemRegistry("HKEY_NOWHERE\\Software"), Exception);
    EXPECT_TRUE(TSystemRegistry().KeyExists("Software"));  // HKEY_LOCAL_MACHINE, only read
}
#endif

}  // namespace
