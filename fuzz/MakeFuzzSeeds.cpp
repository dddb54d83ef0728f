// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Writes the seed corpus of every harness, made by the test fixtures, into
// <folder>/<harness>/: MakeFuzzSeeds <folder>.
#include "controls/IconFile.h"
#include "fixtures/BmpWriter.h"
#include "fixtures/FakeWine.h"
#include "fixtures/PeWriter.h"
#include "fixtures/UmodWriter.h"

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Seeds are named by their position, so the third text in a list becomes seed-2. Inserting a text
// in the middle renames all later seeds. Existing folders are accepted, so a rerun writes into the
// same place, and files numbered past the end of a shortened list stay there.
void WriteSeeds(const fs::path& folder, const std::string& harness, const std::vector<std::string>& seeds) {
    fs::create_directories(folder / harness);
    for (size_t i = 0; i < seeds.size(); ++i)
        WriteBytes((folder / harness / ("seed-" + std::to_string(i))).string(), seeds[i]);
}

// Size=3 is the length of "abc", the contents ArchiveSeeds stores for Fuzz.u. Change the two
// together to keep the manifest true to its archive.
std::string ManifestIni() {
    return ManifestText({"[Setup]", "Product=Fuzz Mod", "Version=1.5", "Archive=Fuzz.umod",
                         "[SetupGroup]", "Copy=(Src=System\\Fuzz.u,Master=System\\Fuzz.u,Size=3)"});
}

// The Logo line must name the bitmap entry that ArchiveSeeds adds, because the archive harness
// decodes a bitmap only when GetLogo returns a path.
std::string ManifestInt() {
    return ManifestText({"[Setup]", "LocalProduct=Fuzz Mod", "ProductURL=http://mod.example",
                         "Developer=Someone", "DeveloperURL=mailto:a@b.example", "Logo=Help\\Logo.bmp"});
}

// Four archives: a full one, one with overlapping entries, one with no entries, and one whose
// recorded name length is wrong. The full one also holds a name with a leading backslash, nested
// folders and a file of no bytes.
std::vector<std::string> ArchiveSeeds() {
    TUmodWriter full;
    full.Add("System\\Manifest.ini", ManifestIni())
        .Add("System\\Manifest.int", ManifestInt())
        .Add("Help\\Logo.bmp", BitmapBytes(4, 3, 200, 100, 50))
        .Add("\\System\\Fuzz.u", "abc")
        .Add("Maps\\Deep\\Er\\Fuzz.ut2", "")
        .Add("Readme.txt", "Line one\r\nLine two\n");
    TUmodWriter overlapping;
    overlapping.Add("System\\Manifest.int", ManifestInt()).Add("Help\\Logo.bmp", BitmapBytes(2, 2, 1, 2, 3));
    // The directory record is changed after Add and before Build, so entry 1, the logo, claims
    // offset 0 and shares bytes with the manifest.
    overlapping.Entry(1).Offset = 0;
    TUmodWriter empty;
    TUmodWriter longName;
    longName.Add(std::string(200, 'a') + "\\b.txt", "x");
    // The name has 206 characters, 200 plus the 6 of \b.txt, so a recorded length of 70 disagrees
    // with it.
    longName.Entry(0).NameLength = 70;
    return {full.Build(), overlapping.Build(), empty.Build(), longName.Build()};
}

// These are plain name lists, not archives, since FuzzTree builds the archive itself. It splits at
// each newline, and a newline at the very end would add one more, empty name, so neither text ends
// in one.
std::vector<std::string> TreeSeeds() {
    return {"System\\Manifest.ini\nSystem\\Manifest.int\nHelp\\Logo.bmp\nMaps\\DM-Fuzz.ut2\n"
            "\\System\\Fuzz.u\nsystem\\Other.u\nReadme.txt",
            "a\\b\\c\\d\\e\\f\\g.txt\nA\\B\\C.txt\n\\\\x\n\\lead.txt\nc:drive.txt\ntrail\\"};
}

// The first file repeats a key and a section and mixes quoted and spaced values. The second claims
// 99999 games but holds only Game5 and Game05, which tests how ReadListCount limits the harness's
// loop.
std::vector<std::string> ProfileSeeds() {
    return {ManifestText({"; settings", "[Settings]", "Language=English", "bLogFile=False", "bNoManifest = True",
                          "Shell=\"True\"", "", "[Games]", "NumGames=2", "Game0=UT2004|C:\\UT2004",
                          "Game1=Unreal|C:\\Unreal", "Game0=Duplicate", "[Settings]", "Extra=1"}),
            "[Games]\nNumGames=99999\nGame5=x\nGame05=y\n[ Empty ]\nno key here\n=value\n"};
}

// Number 45 is the message FuzzLanguage asks for. The others add a quoted text, an empty text and
// numbers out of order.
std::vector<std::string> LanguageSeeds() {
    return {ManifestText({"[frmMain]", "Caption=Tarnwick", "[SomeStuff]", "8=Destination missing",
                          "9=\"Quoted text\"", "45=Extract overlapping entries?", "22=", "25=Twenty-five"})};
}

// The UT2004 key is the one FuzzRegistry reads by name after its walk. The second key covers typed
// strings, a hex value continued on the next line by a trailing backslash, and escapes inside a
// string.
std::vector<std::string> RegistrySeeds() {
    return {RegistryText({"[Software\\\\Unreal Technology\\\\Installed Apps\\\\UT2004] 1700000000",
                          "#time=1d9f1c2b3a4e5f6", "\"Folder\"=\"C:\\\\UT2004\"", "@=\"default\"",
                          "\"Version\"=dword:00000001", "",
                          "[Software\\\\Unreal Technology\\\\Installed Apps\\\\Deus Ex] 1700000000",
                          "\"Folder\"=str(2):\"%SystemRoot%\\\\x\"", "\"Path\"=hex(1):43,00,3a,00,5c,00,\\",
                          "  47,00,00,00", "\"Cut\"=\"before\\0after \\x263a \\\"q\\\"\""})};
}

// The first text nests a block with a path under each library number. The second puts paths
// directly after the numbers, skips number 3, varies the case of the keys and ends inside an open
// string.
std::vector<std::string> SteamSeeds() {
    return {"\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"/home/user/.local/share/Steam\"\n"
            "\t\t\"apps\"\n\t\t{\n\t\t\t\"13230\"\t\t\"1\"\n\t\t}\n\t}\n\t\"1\"\n\t{\n\t\t\"path\"\t\t\"/mnt/lib\"\n\t}\n}\n",
            "// comment\n\"LibraryFolders\"\n{\n\t\"TimeNextStatsReport\"\t\"1700000000\"\n"
            "\t\"1\"\t\"/mnt/games/Steam Library/\"\n\t\"2\"\t\"relative/lib\"\n"
            "\t\"4\" { \"label\" \"\" \"PATH\" \"/with \\\"quote\\\" \\\\ slash\" }\n\t\"5\" { \"path\" \"/open\n"};
}

std::vector<std::string> IconSeeds() {
    std::vector<std::string> seeds;
    for (int bits : {4, 8, 24, 32}) {
        // The pixel list must hold width times height colours, here 3 * 2 = 6. The alpha bytes
        // include opaque, half and fully transparent ones.
        TIconImage image{3, 2, bits, {0xFF102030, 0x00FFFFFF, 0x80FF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF}};
        seeds.push_back(EncodeIcon({image}));
    }
    TIconImage small{1, 1, 32, {0xFFABCDEF}};
    TIconImage wide{5, 1, 8, {0xFF000000, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF}};
    // Two images of different size and depth in one file make the harness's loop run over more
    // than one directory entry.
    seeds.push_back(EncodeIcon({small, wide}));
    return seeds;
}

std::vector<std::string> BitmapSeeds() {
    std::vector<std::string> seeds;
    for (const TBmpCase& bitmapCase : BmpCases()) seeds.push_back(bitmapCase.File.Bytes());
    return seeds;
}

// FuzzPlaylist feeds the same bytes to both loaders, so each of these texts is also read as the
// other format.
std::vector<std::string> PlaylistSeeds() {
    return {ManifestText({"[playlist]", "NumberOfEntries=4", "File1=song.ogg", "Title1=Song", "Length1=123",
                          "File2=\\Audio\\x.mp3", "File3=C:\\Music\\y.umx", "File4=http://radio.example:8000/",
                          "Version=2"}),
            ManifestText({"#EXTM3U", "#EXTINF:123, Artist - Song", "music\\song.mp3", "", "/abs/z.it",
                          "#EXTINF:-1,Radio", "http://radio.example/stream"})};
}

// The first byte sets the size of the pieces the body arrives in.
std::vector<std::string> IcySeeds() {
    const std::string title = "StreamTitle='Artist - Song';StreamUrl='';";
    // A metadata block opens with its length in units of 16 bytes, rounded up. The title has 41
    // characters, so the byte is (41 + 15) / 16 = 3, and the resize below pads the block with
    // zeros to 1 + 48 = 49 bytes.
    std::string block(1, static_cast<char>((title.size() + 15) / 16));
    block += title;
    block.resize(1 + (title.size() + 15) / 16 * 16, '\0');
    const std::string header = "ICY 200 OK\r\nicy-name:Fuzz Radio\r\nicy-genre:Test\r\n"
                               "Content-Type: audio/mpeg\r\nicy-metaint:8\r\n\r\n";
    // With an interval of 8, a length byte follows every 8 audio bytes. The first seed arrives in
    // pieces of 5 + 1 = 6 bytes and has one full and one empty block. The second arrives in pieces
    // of 31 + 1 = 32, and its block promises 2 * 16 bytes but ends after 4.
    return {"\x05" + header + "ABCDEFGH" + block + "IJKLMNOP" + std::string(1, '\0') + "QRSTUVWX",
            "\x1f" + header + "ABCDEFGH" + std::string(1, '\x02') + "bad\x01"};
}

}  // namespace

// Each folder name below equals the name of a harness source, so a new harness needs its own line
// here. An exception from WriteSeeds is not caught and ends the program, leaving the later
// harnesses without seeds.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: MakeFuzzSeeds <folder>\n";
        return 2;
    }
    const fs::path folder = argv[1];
    WriteSeeds(folder, "FuzzArchive", ArchiveSeeds());
    WriteSeeds(folder, "FuzzTree", TreeSeeds());
    WriteSeeds(folder, "FuzzProfileFile", ProfileSeeds());
    WriteSeeds(folder, "FuzzLanguage", LanguageSeeds());
    WriteSeeds(folder, "FuzzRegistry", RegistrySeeds());
    WriteSeeds(folder, "FuzzSteamLibraries", SteamSeeds());
    WriteSeeds(folder, "FuzzIconFile", IconSeeds());
    WriteSeeds(folder, "FuzzFileVersion", {PeWithVersion(3, 2, 1, 4567)});
    WriteSeeds(folder, "FuzzBitmapFile", BitmapSeeds());
    WriteSeeds(folder, "FuzzPlaylist", PlaylistSeeds());
    WriteSeeds(folder, "FuzzIcyProtocol", IcySeeds());
    return 0;
}
