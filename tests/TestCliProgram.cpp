// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

// tarnwick-cli.exe itself, started as a script starts it: names outside the
// ANSI code page reach it intact, and what it prints is byte for byte what
// the commands give, without line-end translation.
#include "CliRun.h"
#include "TestHelpers.h"
#include "fixtures/UmodWriter.h"
#include "platform/windows/Win32.h"

#include <cstdio>
#include <gtest/gtest.h>

namespace {

std::wstring ProgramBesideTests() {
    wchar_t self[MAX_PATH];
    const DWORD length = ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring path(self, length);
    return path.substr(0, path.find_last_of(L"\\/") + 1) + L"tarnwick-cli.exe";
}

// Runs the program through the command interpreter, as a batch file would,
// and returns its exit status and standard output.
TRun RunProgram(const std::vector<std::string>& arguments) {
    std::wstring line = L"\"\"" + ProgramBesideTests() + L"\"";
    for (const std::string& argument : arguments) line += L" \"" + Wide(argument) + L"\"";
    line += L" 2>NUL\"";
    FILE* pipe = ::_wpopen(line.c_str(), L"rb");
    if (!pipe) return {-1, "", ""};
    std::string out;
    char buffer[4096];
    for (size_t count; (count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, count);
    return {::_pclose(pipe), out, ""};
}

TEST(CliProgram, TakesNamesOutsideTheCodePageAndPrintsBytesUnchanged) {
    TTestFolder folder;
    // Greek and CJK letters are in no Western code page.
    const std::string archive = folder / "Pack \xCE\xB1\xCE\xB2 \xE6\xBC\xA2.umod";
    TUmodWriter writer;
    writer.Add("Help\\Read Me.txt", "one\ntwo\r\nthree\n");
    writer.Add("Maps\\Caf\xE9.unr", "map");
    writer.Save(archive);

    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"list", archive}, {"info", archive}, {"cat", archive, "Help\\Read Me.txt"}}) {
        const TRun program = RunProgram(arguments);
        const TRun inProcess = Cli(arguments);
        EXPECT_EQ(program.status, 0) << arguments[0];
        EXPECT_EQ(program.out, inProcess.out) << arguments[0];
    }
}

TEST(CliProgram, FailsWithTheCommandsStatus) {
    EXPECT_EQ(RunProgram({"list"}).status, 2);
    EXPECT_EQ(RunProgram({"list", "missing.umod"}).status, 1);
}

}  // namespace
