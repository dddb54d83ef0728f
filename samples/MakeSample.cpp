// Writes the sample archive that `make run` opens: a small made-up mod with
// both manifest files, a logo, text files and some binary entries.
#include "fixtures/UmodWriter.h"

#include <iostream>

namespace {

std::string PatternBytes(size_t size, uint32_t seed) {
    std::string bytes(size, '\0');
    for (char& byte : bytes) {
        seed = seed * 1103515245u + 12345u;
        byte = static_cast<char>(seed >> 16);
    }
    return bytes;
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
    archive.Add("System\\SamplePack.u", PatternBytes(20 * 1024, 3));
    archive.Add("System\\SamplePack.int",
                "[Public]\r\nObject=(Name=SamplePack.SampleMutator,Class=Class,MetaClass=Engine.Mutator,"
                "Description=\"Sample mutator\")\r\n");
    archive.Add("System\\SamplePack.ini", "[SamplePack.SampleMutator]\r\nbEnabled=True\r\nSpeed=1.5\r\n");
    archive.Add("Textures\\SampleTex.utx", PatternBytes(12 * 1024, 4));
    archive.Save(argv[1]);
    return 0;
}
