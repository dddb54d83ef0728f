// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Writes the sample archive that `make run` opens: a small made-up mod with
// both manifest files, a logo, text files, a music package and some binary
// entries.
#include "fixtures/ModWriter.h"
#include "fixtures/UmodWriter.h"
#include "fixtures/UmxWriter.h"

#include <cmath>
#include <iostream>
#include <numbers>

namespace {

std::string PatternBytes(size_t size, uint32_t seed) {
    std::string bytes(size, '\0');
    for (char& byte : bytes) {
        seed = seed * 1103515245u + 12345u;
        byte = static_cast<char>(seed >> 16);
    }
    return bytes;
}

// A short tune for the music preview, as games ship music: a tracker module
// in an Unreal music package. A plucked melody on the left and a bass on the
// right over a quiet held chord, so that the level meters move, and apart.
std::string SampleTheme() {
    std::vector<std::int8_t> pluck(6000);
    std::vector<std::int8_t> sine(32);
    for (size_t i = 0; i < pluck.size(); ++i) {
        const double wave = std::sin(2 * std::numbers::pi * double(i) / 32);
        pluck[i] = static_cast<std::int8_t>(std::lround(120 * std::exp(-double(i) / 1500) * wave));
        if (i < sine.size()) sine[i] = static_cast<std::int8_t>(std::lround(120 * wave));
    }
    TModWriter writer;
    const int plucked = writer.AddSample(pluck, 64, false);
    const int held = writer.AddSample(sine, 20, true);
    // Amiga periods of C, Am, F and G: 428 is C-2, 856 C-1, 214 C-3.
    const int arpeggios[4][4] = {
        {428, 339, 285, 339}, {428, 339, 254, 339}, {320, 254, 214, 254}, {285, 226, 190, 226}};
    const int basses[4] = {856, 508, 640, 570};
    const int chords[4][2] = {{339, 285}, {339, 254}, {254, 214}, {226, 190}};
    for (int chord = 0; chord < 4; ++chord) {
        const int bar = chord * 16;
        for (int step = 0; step < 8; ++step)
            writer.SetNote(0, bar + step * 2, 0, {plucked, arpeggios[chord][step % 4], 0, 0});
        for (int beat = 0; beat < 2; ++beat) writer.SetNote(0, bar + beat * 8, 1, {plucked, basses[chord], 0, 0});
        writer.SetNote(0, bar, 2, {held, chords[chord][0], 0, 0});
        writer.SetNote(0, bar, 3, {held, chords[chord][1], 0, 0});
    }
    return UmxPackage(writer.Build());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make-sample OUTPUT\n";
        return 2;
    }
    TUmodWriter archive;
    archive.Add("System\\Manifest.ini",
                ManifestText({"[Setup]", "Product=TarnwickSample", "Version=1.2", "Archive=TarnwickSample.umod",
                              "SrcPath=.", "MasterPath=..", "Requires=TarnwickSampleRequirement0", "Group=SetupGroup",
                              "Group=SampleGroup", "", "[SampleGroup]", "File=(Src=Maps\\DM-Sample.unr)",
                              "File=(Src=System\\SamplePack.u)", "File=(Src=System\\SamplePack.int)"}));
    archive.Add("System\\Manifest.int",
                ManifestText({"[Setup]", "LocalProduct=Tarnwick Sample Pack",
                              "ProductURL=https://example.org/tarnwick-sample", "Developer=The Tarnwick developers",
                              "DeveloperURL=https://example.org/tarnwick", "Logo=Help\\SampleLogo.bmp"}));
    archive.Add("Help\\SampleLogo.bmp", BitmapBytes(64, 32, 0x2E, 0x5C, 0x8A));
    archive.Add("Help\\ReadMe.txt",
                "Tarnwick Sample Pack\r\n====================\r\n\r\n"
                "A made-up mod to try Tarnwick with. Its maps and packages are filler bytes.\r\n");
    archive.Add("Maps\\DM-Sample.unr", PatternBytes(48 * 1024, 1));
    archive.Add("Maps\\DM-SampleNight.unr", PatternBytes(52 * 1024, 2));
    archive.Add("Music\\SampleTheme.umx", SampleTheme());
    archive.Add("System\\SamplePack.u", PatternBytes(20 * 1024, 3));
    archive.Add("System\\SamplePack.int",
                "[Public]\r\nObject=(Name=SamplePack.SampleMutator,Class=Class,MetaClass=Engine.Mutator,"
                "Description=\"Sample mutator\")\r\n");
    archive.Add("System\\SamplePack.ini", "[SamplePack.SampleMutator]\r\nbEnabled=True\r\nSpeed=1.5\r\n");
    archive.Add("Textures\\SampleTex.utx", PatternBytes(12 * 1024, 4));
    archive.Save(argv[1]);
    return 0;
}
