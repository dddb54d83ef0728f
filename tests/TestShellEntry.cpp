// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "CliRun.h"
#include "TestHelpers.h"
#include "fixtures/UmodWriter.h"
#include "platform/Exception.h"
#include "platform/ProfileFile.h"
#include "platform/ProgramFolder.h"
#include "platform/ProgramStarter.h"
#include "platform/ShellEntry.h"
#include "platform/TextCodec.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <regex>
#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#endif

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

#ifdef _WIN32
// The desktop program is not built for Windows yet: no entry is written.
TEST(ShellEntry, IsRefusedOnWindowsWithAMessage) {
    try {
        RegisterShellEntry("Open with Tarnwick", "C:\\Tarnwick\\tarnwick.exe");
        ADD_FAILURE() << "registered";
    } catch (const Exception& error) {
        EXPECT_STREQ(error.what(), "The file manager's entry is not available on Windows.");
    }
    // An empty text asks for no entry, so it returns an empty list instead of the error. Removing
    // is no error either, as there is nothing to remove.
    EXPECT_THAT(RegisterShellEntry("", "C:\\Tarnwick\\tarnwick.exe"), ElementsAre());
    EXPECT_THAT(RemoveShellEntry("Open with Tarnwick"), ElementsAre());
}
#else

// The value of `key` in a desktop entry's group, as written.
std::string RawValue(const std::string& entry, const std::string& group, const std::string& key) {
    // A missing group or key gives a marker in angle brackets, so that a test can tell it from a
    // value that is present but empty.
    const size_t start = entry.find("[" + group + "]\n");
    if (start == std::string::npos) return "<no group>";
    // The group ends where the next line starts with a bracket, or at the end of the text.
    const size_t end = entry.find("\n[", start + 1);
    const std::string body = entry.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // The leading line break ties the key to the start of a line; without it, "Exec=" would also
    // be found inside "TryExec=".
    const size_t line = body.find("\n" + key + "=");
    if (line == std::string::npos) return "<no key>";
    // Skips the line break, the key and the equals sign: for "Name" that is 4 + 2 characters.
    const size_t from = line + key.size() + 2;
    return body.substr(from, body.find('\n', from) - from);
}

// A string value read back as a desktop environment reads it.
std::string Unescaped(const std::string& value) {
    std::string text;
    for (size_t i = 0; i < value.size(); ++i) {
        // A backslash that ends the value has nothing to escape and is kept as it is.
        if (value[i] != '\\' || i + 1 == value.size()) {
            text += value[i];
            continue;
        }
        // Any other escaped character stands for itself, so two backslashes give one.
        switch (value[++i]) {
        case 's': text += ' '; break;
        case 'n': text += '\n'; break;
        case 't': text += '\t'; break;
        case 'r': text += '\r'; break;
        default: text += value[i];
        }
    }
    return text;
}

// An Exec value split into its arguments by the quoting rules of desktop
// entries, with "%%" read as "%".
std::vector<std::string> ExecArguments(const std::string& value) {
    // The two layers are undone in the reverse order of writing: string escapes first, then the
    // quoting. A backslash in a quoted path is therefore four in the file, two after this call and
    // one in the argument.
    const std::string exec = Unescaped(value);
    std::vector<std::string> arguments;
    std::string current;
    // inArgument is kept apart from the text gathered so far, so that "" gives an empty argument
    // while several blanks in a row give none.
    bool quoted = false, inArgument = false;
    for (size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        // A backslash escapes only inside quotes; outside them it is an ordinary character. A
        // single "%" also falls through to the last branch, so a field code such as %f comes out
        // unchanged for the tests to compare.
        if (quoted && c == '\\' && i + 1 < exec.size()) {
            current += exec[++i];
        } else if (c == '"') {
            quoted = !quoted;
            inArgument = true;
        } else if (c == ' ' && !quoted) {
            if (inArgument) arguments.push_back(current);
            current.clear();
            inArgument = false;
        } else if (c == '%' && i + 1 < exec.size() && exec[i + 1] == '%') {
            current += '%';
            ++i;
            inArgument = true;
        } else {
            current += c;
            inArgument = true;
        }
    }
    if (inArgument) arguments.push_back(current);
    return arguments;
}

// Looks at the owner's executable bit alone, not at whether the current user could start the file.
bool IsExecutable(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && (info.st_mode & S_IXUSR);
}

// What desktop-file-validate says of a file; empty when it finds nothing.
std::string ValidatorComplaints(const std::string& validator, const std::string& path) {
    // Both paths are put between single quotes for the shell, so neither may contain one. Standard
    // error is joined in, so that messages on either stream count as complaints.
    FILE* pipe = ::popen(("'" + validator + "' '" + path + "' 2>&1").c_str(), "r");
    std::string output;
    char buffer[512];
    while (pipe && std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
    // A pipe that could not be opened gives -1, which is no normal exit, so a validator that never
    // ran is reported and not taken for one that found nothing.
    const int status = pipe ? ::pclose(pipe) : -1;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) output += "(exit status " + std::to_string(status) + ")";
    return output;
}

class ShellEntry : public ::testing::Test {
protected:
    // Without update-desktop-database on the path, the data folder holds
    // exactly what the entry writes.
    const std::string FValidator = FindProgram("desktop-file-validate");
    TTestFolder FData;
    TTestFolder FNoTools;
    // Sends the entry's files to the test's own folder instead of the user's real data folder.
    TScopedEnvironment FDataHome{"XDG_DATA_HOME", FData.Path().c_str()};
    // Members are set up in the order declared, so FValidator has been looked up before PATH is
    // narrowed here. Moved above it, this line would leave FValidator empty and the validator
    // checks would be skipped without notice.
    TScopedEnvironment FPath{"PATH", FNoTools.Path().c_str()};
    const std::string FApplications = FData / "applications";
    const std::string FServiceMenus = FData / "kio/servicemenus";
    // The blank, quote, dollar sign, backquote, backslash and percent sign each need care in an
    // Exec value.
    const std::string FProgram = "/opt/Tarnwick Games/tar\"n$w`i\\ck 100%/tarnwick";
};

TEST_F(ShellEntry, WritesBothFilesInsideTheirFoldersWhateverTheText) {
    // Some literals are split because a hex escape takes in every hex digit that follows: unsplit,
    // the "ff" of "ffnen" would become part of the escape. One text has a byte that is not valid
    // UTF-8, which is why the names are compared with DisplayText(text) below.
    const std::string texts[] = {
        "Open with Tarnwick", "Mit Tarnwick \xC3\xB6" "ffnen", "Mit Tarnwick \xF6" "ffnen",
        "../../../etc/passwd", "a/b/c", ".", "..", "\"quoted\" 'text'", "line\nbreak\r\n", "tab\there",
        "100% %f %u", "back\\slash\\n", "  leading blanks", "[Desktop Entry]\nExec=evil", "bell\x07", std::string(300, 'x'),
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(DisplayText(text));
        const std::vector<std::string> written = RegisterShellEntry(text, FProgram);
        ASSERT_EQ(written.size(), 2u);
        EXPECT_EQ(fs::path(written[0]).parent_path(), fs::path(FApplications));
        EXPECT_EQ(fs::path(written[1]).parent_path(), fs::path(FServiceMenus));
        const std::string fileName = fs::path(written[0]).filename().string();
        // The name is made of hex digits, so slashes and dots in the text cannot lead out of the
        // folder. At two digits a byte, the text of 300 letters would need 600, over the 255
        // checked next; the optional part allows for a shortened name.
        EXPECT_TRUE(std::regex_match(fileName, std::regex("tarnwick-shell-[0-9a-f]+(-[0-9a-f]{16})?\\.desktop")));
        EXPECT_LE(fileName.size(), 255u);
        EXPECT_EQ(fs::path(written[1]).filename(), fileName);
        // The full listing shows that nothing else was written in the data folder. It relies on
        // the removal at the end of each round.
        EXPECT_EQ(TreeListing(FData.Path()), "applications/\napplications/" + fileName +
                                                 "\nkio/\nkio/servicemenus/\nkio/servicemenus/" + fileName + "\n");

        const std::string application = ReadBytes(written[0]);
        const std::string serviceMenu = ReadBytes(written[1]);
        std::string shown = DisplayText(text);
        // Control characters other than line breaks and tabs are shown as blanks, so "bell\x07"
        // becomes "bell ". The cast keeps bytes from 128 up from counting as negative, and so as
        // below 32, where char is signed.
        for (char& c : shown)
            if ((static_cast<unsigned char>(c) < 32 && c != '\n' && c != '\t' && c != '\r') || c == 127) c = ' ';
        EXPECT_EQ(Unescaped(RawValue(application, "Desktop Entry", "Name")), shown);
        EXPECT_EQ(Unescaped(RawValue(serviceMenu, "Desktop Action open", "Name")), shown);
        // The count is the same for each text, so a line break inside one cannot add a line, such
        // as a second Exec, to the entry.
        EXPECT_EQ(std::count(application.begin(), application.end(), '\n'), 8);
        EXPECT_TRUE(IsExecutable(written[1]));
        if (!FValidator.empty()) {  // desktop-file-utils installed
            EXPECT_EQ(ValidatorComplaints(FValidator, written[0]), "");
            EXPECT_EQ(ValidatorComplaints(FValidator, written[1]), "");
        }

        // Removal gets only the text, so it must arrive at the same two paths as registration. The
        // folders themselves stay.
        EXPECT_EQ(RemoveShellEntry(text), written);
        EXPECT_EQ(TreeListing(FData.Path()), "applications/\nkio/\nkio/servicemenus/\n");
    }
}

TEST_F(ShellEntry, StartsTheProgramWithTheClickedFile) {
    const std::vector<std::string> written = RegisterShellEntry("Open with Tarnwick", FProgram);
    const std::string application = ReadBytes(written[0]);
    EXPECT_THAT(application, HasSubstr("[Desktop Entry]\nType=Application\nName=Open with Tarnwick\n"));
    EXPECT_THAT(application, HasSubstr("\nMimeType=application/octet-stream;\nNoDisplay=true\nIcon=org.tarnwick.Tarnwick\n"));
    // The program path stays one argument despite its blank, and its "%%" is read back as "%". The
    // separate %f is the field code that the desktop replaces with the clicked file.
    EXPECT_THAT(ExecArguments(RawValue(application, "Desktop Entry", "Exec")), ElementsAre(FProgram, "%f"));
    const std::string serviceMenu = ReadBytes(written[1]);
    // The action listed here must match the name of the group "Desktop Action open", which holds
    // the command.
    EXPECT_EQ(RawValue(serviceMenu, "Desktop Entry", "Actions"), "open;");
    EXPECT_EQ(RawValue(serviceMenu, "Desktop Entry", "MimeType"), "application/octet-stream;");
    EXPECT_THAT(ExecArguments(RawValue(serviceMenu, "Desktop Action open", "Exec")), ElementsAre(FProgram, "%f"));
}

// TryExec is a plain string, not an Exec command line: the path with only
// the string escapes, so that a desktop tests the very file Exec starts and
// hides the entry once it is gone. A relative value would be searched on
// PATH, so a relative program path is made absolute as for Exec.
TEST_F(ShellEntry, TryExecNamesTheProgramItStarts) {
    const std::vector<std::string> written = RegisterShellEntry("Open with Tarnwick", FProgram);
    for (const std::string& file : written) {
        SCOPED_TRACE(file);
        EXPECT_EQ(Unescaped(RawValue(ReadBytes(file), "Desktop Entry", "TryExec")), FProgram);
    }
    // TryExec belongs to the main group only, not to the action.
    EXPECT_EQ(RawValue(ReadBytes(written[1]), "Desktop Action open", "TryExec"), "<no key>");

    // The path is tidied as well as made absolute: "build/.." drops out, leaving the current
    // folder and "tarnwick".
    const std::string application = ReadBytes(RegisterShellEntry("Open", "build/../tarnwick")[0]);
    const std::string absolute = (fs::current_path() / "tarnwick").string();
    EXPECT_EQ(Unescaped(RawValue(application, "Desktop Entry", "TryExec")), absolute);
    EXPECT_THAT(ExecArguments(RawValue(application, "Desktop Entry", "Exec")), ElementsAre(absolute, "%f"));
}

TEST_F(ShellEntry, ReplacesItsOwnFilesAndRemovesNothingElse) {
    RegisterShellEntry("Open", "/old/tarnwick");
    WriteBytes(FApplications + "/other.desktop", "[Desktop Entry]\n");
    RegisterShellEntry("\xC3\x96" "ffnen", "/usr/bin/tarnwick");  // another language's entry stays
    // The file name comes from the text alone, so the same text with another program overwrites
    // the first entry instead of adding a second.
    const std::vector<std::string> written = RegisterShellEntry("Open", "/new/tarnwick");
    EXPECT_THAT(ExecArguments(RawValue(ReadBytes(written[0]), "Desktop Entry", "Exec")),
                ElementsAre("/new/tarnwick", "%f"));
    // The executable bit must also be there after the file has been replaced.
    EXPECT_EQ(fs::status(written[1]).permissions() & fs::perms::owner_exec, fs::perms::owner_exec);

    EXPECT_EQ(RemoveShellEntry("Open"), written);
    EXPECT_TRUE(RemoveShellEntry("Open").empty());  // already gone: nothing to report
    // What stays is the foreign file and the other language's entry, whose name is the text's
    // UTF-8 bytes in hex: c3 96 for the first letter, 66 66 6e 65 6e for "ffnen".
    EXPECT_EQ(TreeListing(FApplications), "other.desktop\ntarnwick-shell-c39666666e656e.desktop\n");
    EXPECT_EQ(TreeListing(FServiceMenus), "tarnwick-shell-c39666666e656e.desktop\n");
}

TEST_F(ShellEntry, AnEmptyTextTouchesNothing) {
    EXPECT_TRUE(RegisterShellEntry("", FProgram).empty());
    EXPECT_TRUE(RemoveShellEntry("").empty());
    // Not even the two folders are created.
    EXPECT_EQ(TreeListing(FData.Path()), "");
}

TEST_F(ShellEntry, ARefusedWriteNamesTheFile) {
    const std::string blocked = FServiceMenus + "/tarnwick-shell-4f70656e.desktop";  // "Open"
    // A folder with the file's own name makes the write fail whatever the user's permissions, even
    // for root. It blocks the service menu, the second of the two files.
    fs::create_directories(blocked);
    try {
        RegisterShellEntry("Open", FProgram);
        FAIL() << "no error";
    } catch (const Exception& error) {
        EXPECT_THAT(error.what(), HasSubstr(blocked));
    }
}

// The window saves its settings while tarnwick-cli shell-entry writes the
// entry (here while the file managers' list is refreshed): the tool stores
// Shell into the file as the window left it, so the window's change stays.
TEST_F(ShellEntry, TheToolKeepsAChangeTheWindowSavedMeanwhile) {
    TTestFolder program;
    fs::create_directories(program / "Languages");
    WriteBytes(program / "Languages/English.lng", "[SomeStuff]\r\n20=Open with Tarnwick\r\n");
    WriteBytes(program / "tarnwick", "#!/bin/sh\n");
    const std::string settings = program / "Tarnwick.ini";
    WriteBytes(settings, "[Main]\r\nLanguage=English\r\nShell=False\r\nHWndPos=10,20\r\n");
    // FNoTools is the only folder on PATH, so a script placed here is the one the tool runs to
    // refresh the list.
    const std::string refresh = FNoTools / "update-desktop-database";
    // The script plays the window's part: it rewrites the settings with a new position while the
    // tool is still running. Its printf turns the escapes into the CR LF line ends of the settings
    // file.
    WriteBytes(refresh, "#!/bin/sh\nprintf '[Main]\\r\\nLanguage=English\\r\\nShell=False\\r\\n"
                        "HWndPos=300,200\\r\\n' > '" + settings + "'\n");
    fs::permissions(refresh, fs::perms::owner_all);
    // The program folder is shared by the whole process, so it is set back straight after the run,
    // before any check.
    SetProgramFolder(program.Path());
    const TRun run = Cli({"shell-entry", "on"});
    SetProgramFolder("");
    EXPECT_EQ(run.status, 0) << run.err;
    const TProfileFile file(settings);
    // Both values matter: a tool that wrote back its earlier copy would restore 10,20, and one
    // that stored nothing would leave Shell at False.
    EXPECT_EQ(file.ReadString("Main", "Shell"), "True");
    EXPECT_EQ(file.ReadString("Main", "HWndPos"), "300,200");
}

TEST(ShellEntryDatabase, IsRefreshedWhereTheToolIsInstalled) {
    // Uses no fixture, because the ShellEntry one hides the real tool by narrowing PATH.
    if (FindProgram("update-desktop-database").empty()) GTEST_SKIP() << "needs update-desktop-database";
    TTestFolder data;
    TScopedEnvironment dataHome("XDG_DATA_HOME", data.Path().c_str());
    RegisterShellEntry("Open", "/usr/bin/tarnwick");
    EXPECT_THAT(ReadBytes(data / "applications/mimeinfo.cache"),
                HasSubstr("application/octet-stream=tarnwick-shell-4f70656e.desktop;"));
    RemoveShellEntry("Open");
    // The cache is written by the tool, so the name disappears only if removal refreshes the
    // database too.
    EXPECT_THAT(ReadBytes(data / "applications/mimeinfo.cache"), ::testing::Not(HasSubstr("tarnwick-shell")));
}

#endif

}  // namespace
