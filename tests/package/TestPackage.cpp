// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The Debian package as a user gets it: built by CPack from this build,
// unpacked into a temporary root, and its programs started from there with a
// settings folder of their own. Skipped where cpack or dpkg-deb is missing.
#include "TestHelpers.h"
#include "fixtures/UmodWriter.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using ::testing::HasSubstr;

namespace {

// Builds the Debian package once, unpacks it and examines it from outside through child processes.
// RunProgram turns each call into an exit status and a text, which the helpers parse and the tests
// compare. The suite's set-up records why it could not finish, and SetUp turns that into a skip or
// a failure before a test body runs. The package and its unpacked root are shared by the tests,
// while settings and other output go to a user folder made anew for each test. Checks that need
// further tools are left out where those are not installed.
struct TRun {
    // Stays -1 when the process could not be started or was ended by a signal, so it cannot be
    // mistaken for an exit code, which is never negative.
    int Status = -1;
    std::string Output;  // standard output and standard error together
};

// Runs a program found on PATH (or by its path) with extra environment
// variables, its output collected in a file.
TRun RunProgram(const std::vector<std::string>& argv, const std::vector<std::string>& environment = {}) {
    // The process id keeps test programs running side by side apart, the counter successive runs
    // within one of them.
    static int counter = 0;
    const std::string outputFile = fs::temp_directory_path() / ("tarnwick-package-run-" +
                                                                std::to_string(::getpid()) + "-" +
                                                                std::to_string(counter++));
    const pid_t child = ::fork();
    if (child == 0) {
        // Both streams are duplicates of one open file and share its write position, so their
        // texts follow each other and do not overwrite one another.
        const int output = ::open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(output, 1);
        ::dup2(output, 2);
        // putenv keeps the pointer and not a copy. The strings live until exec replaces the
        // process, and since this is the child, the environment of the tests stays as it was.
        for (const std::string& setting : environment) ::putenv(const_cast<char*>(setting.c_str()));
        std::vector<char*> args;
        for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
        // execvp needs the closing null pointer. It returns only on failure; the child then leaves
        // with 127, as a shell does for a command not found, and _exit skips the exit handlers
        // inherited from the test program.
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    TRun run;
    int status = 0;
    // Waiting comes before reading, so the file is complete once the program itself has ended.
    if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status)) run.Status = WEXITSTATUS(status);
    // The file is missing if the child was never started or could not create it; the output is
    // then empty.
    run.Output = PathExists(outputFile) ? ReadBytes(outputFile) : "";
    fs::remove(outputFile);
    return run;
}

// "command -v" is built into the shell, so it has to go through sh. It takes a name to look up on
// PATH as well as a full path. The text becomes part of a shell command, so it must be a plain
// name or path.
bool Installed(const std::string& program) {
    return RunProgram({"sh", "-c", "command -v " + program}).Status == 0;
}

// The answer ends in a line end, which has to go because the text becomes part of the package's
// file name: "amd64" and a newline give "amd64".
std::string Architecture() {
    std::string architecture = RunProgram({"dpkg", "--print-architecture"}).Output;
    while (!architecture.empty() && std::isspace(static_cast<unsigned char>(architecture.back())))
        architecture.pop_back();
    return architecture;
}

// A PNG file's width and height, from its header.
std::pair<int, int> PngSize(const std::string& path) {
    const std::string bytes = ReadBytes(path);
    // The signature takes 8 bytes, then come the first chunk's length and type with 4 each, so the
    // width starts at 16 and the height at 20, and 24 bytes are the least needed. Anything else
    // gives 0 by 0, which matches no icon size.
    if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return {0, 0};
    const auto number = [&](size_t at) {
        int value = 0;
        // The highest byte comes first: 0, 0, 1, 0 gives 256. The cast keeps bytes above 127 from
        // counting as negative.
        for (size_t i = at; i < at + 4; ++i) value = value * 256 + static_cast<unsigned char>(bytes[i]);
        return value;
    };
    return {number(16), number(20)};
}

// Runs of blanks and line ends as one blank, none at either end.
std::string Collapsed(const std::string& text) {
    // A blank is added only after something else, so none leads and none is doubled; at most one
    // is left at the end to remove. "  a \n b " becomes "a b".
    std::string collapsed;
    for (char c : text) {
        if (!std::isspace(static_cast<unsigned char>(c)))
            collapsed += c;
        else if (!collapsed.empty() && collapsed.back() != ' ')
            collapsed += ' ';
    }
    if (!collapsed.empty() && collapsed.back() == ' ') collapsed.pop_back();
    return collapsed;
}

// The paragraphs of a file in Debian's control-file form: "Field: value"
// lines, continued by lines that start with a blank, paragraphs parted by
// empty lines. A continued value keeps its lines.
using TParagraph = std::map<std::string, std::string>;
// "License: GPL-3+" followed by " Some text" gives the value "GPL-3+\nSome text". The value on the
// field's own line is collapsed; continuation lines lose just their first blank.
std::vector<TParagraph> Paragraphs(const std::string& text) {
    std::vector<TParagraph> paragraphs(1);
    std::string field;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.empty()) {
            // Several empty lines in a row part two paragraphs just once. An empty one left at the
            // end is dropped below, so an empty text gives no paragraphs at all.
            if (!paragraphs.back().empty()) paragraphs.emplace_back();
        } else if (line[0] == ' ') {
            paragraphs.back()[field] += "\n" + line.substr(1);
        } else {
            const size_t colon = line.find(':');
            // Remembered beyond this line, since the continuation lines that follow do not repeat
            // the name. A line without a colon becomes a field with an empty value.
            field = line.substr(0, colon);
            paragraphs.back()[field] = colon == std::string::npos ? "" : Collapsed(line.substr(colon + 1));
        }
    }
    if (paragraphs.back().empty()) paragraphs.pop_back();
    return paragraphs;
}

// The texts of the elements `tag` inside `xml`, with XML's escapes read.
std::vector<std::string> ElementTexts(const std::string& xml, const std::string& tag) {
    std::vector<std::string> texts;
    // Matches elements without attributes and without other elements inside. The tag goes into the
    // pattern as it is, so it must be a plain name.
    const std::regex element("<" + tag + ">([^<]*)</" + tag + ">");
    for (auto match = std::sregex_iterator(xml.begin(), xml.end(), element); match != std::sregex_iterator(); ++match) {
        // The ampersand comes last: "&amp;lt;" has to become "&lt;", and reading "&amp;" first
        // would turn it into "<" in the end.
        static const char* const escapes[][2] = {{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"},
                                                 {"&amp;", "&"}};
        std::string text = Collapsed((*match)[1]);
        for (const auto& escape : escapes) text = std::regex_replace(text, std::regex(escape[0]), escape[1]);
        texts.push_back(text);
    }
    return texts;
}

// The package is built once for all tests of this file.
class Package : public ::testing::Test {
protected:
    // Runs before the first test of the suite. Problems are kept as texts, so that each test can
    // report them in its own SetUp.
    static void SetUpTestSuite() {
        if (!Installed("dpkg-deb") || !Installed(TARNWICK_CPACK)) {
            FSkip = "cpack or dpkg-deb is not installed";
            return;
        }
        FFolder = new TTestFolder;
        const TRun cpack = RunProgram({TARNWICK_CPACK, "--config", std::string(TARNWICK_BUILD_DIR) + "/CPackConfig.cmake",
                                "-B", *FFolder / "out"});
        // The name is put together in full, so a package built under another version or
        // architecture counts as a failure even if cpack reports success.
        FDeb = *FFolder / ("out/tarnwick_" TARNWICK_VERSION "_" + Architecture() + ".deb");
        if (cpack.Status != 0 || !PathExists(FDeb)) {
            FFailure = "cpack failed:\n" + cpack.Output;
            return;
        }
        FRoot = *FFolder / "root";
        // With -x the files are only unpacked: nothing is registered with the system, no package
        // scripts run, and no root rights are needed.
        const TRun extract = RunProgram({"dpkg-deb", "-x", FDeb, FRoot});
        if (extract.Status != 0) FFailure = "dpkg-deb -x failed:\n" + extract.Output;
    }
    static void TearDownTestSuite() {
        // After a skipped set-up the pointer is still null, and deleting that does nothing.
        delete FFolder;
        FFolder = nullptr;
    }
    void SetUp() override {
        // Skipping or failing here keeps the test body from running, so the tests can take FDeb
        // and FRoot as filled in.
        if (!FSkip.empty()) GTEST_SKIP() << FSkip;
        ASSERT_EQ(FFailure, "");
    }
    // The environment of a user who starts the installed program.
    std::vector<std::string> UserEnvironment() const {
        // These are set on top of the inherited environment. The offscreen platform lets the Qt
        // program run without a display.
        return {"XDG_CONFIG_HOME=" + FUser / "config", "HOME=" + FUser.Path(), "TMPDIR=" + FUser.Path(),
                "QT_QPA_PLATFORM=offscreen"};
    }

    static inline std::string FSkip;
    static inline std::string FFailure;
    static inline TTestFolder* FFolder = nullptr;
    static inline std::string FDeb;
    static inline std::string FRoot;
    // GoogleTest makes a new fixture object for each test, so no test sees settings written by
    // another.
    TTestFolder FUser;
};

TEST_F(Package, HoldsTheProgramFolderTheLinksAndTheDesktopFiles) {
    const char* const files[] = {
        "usr/lib/tarnwick/tarnwick",
        "usr/lib/tarnwick/tarnwick-cli",
        "usr/lib/tarnwick/TarnwickRes32.dll",
        "usr/lib/tarnwick/Tarnwick.ini",
        "usr/lib/tarnwick/Languages/English.lng",
        "usr/lib/tarnwick/Languages/German.lng",
        "usr/lib/tarnwick/Help/Tarnwick_English.hlp",
        "usr/share/applications/org.tarnwick.Tarnwick.desktop",
        "usr/share/mime/packages/org.tarnwick.Tarnwick.xml",
        "usr/share/metainfo/org.tarnwick.Tarnwick.metainfo.xml",
        "usr/share/man/man1/tarnwick.1.gz",
        "usr/share/man/man1/tarnwick-cli.1.gz",
        "usr/share/icons/hicolor/scalable/apps/org.tarnwick.Tarnwick.svg",
        "usr/share/doc/tarnwick/copyright",
        "usr/share/doc/tarnwick/changelog.gz",
        "usr/share/lintian/overrides/tarnwick",
    };
    for (const char* file : files) EXPECT_TRUE(fs::is_regular_file(FRoot + "/" + file)) << file;
    for (const char* link : {"tarnwick", "tarnwick-cli"}) {
        const fs::path path = FRoot + "/usr/bin/" + link;
        ASSERT_TRUE(fs::is_symlink(path)) << link;
        // The link must be relative. An absolute one would lead out of the unpacked root, and the
        // tests that start the programs through these links would not reach the unpacked ones.
        EXPECT_EQ(fs::read_symlink(path), fs::path("../lib/tarnwick") / link);
    }
    // The size in the folder's name must be the picture's real one: 48x48 has to hold a picture of
    // 48 by 48.
    for (int size : {16, 32, 48, 64, 128, 256}) {
        const std::string name = std::to_string(size) + "x" + std::to_string(size);
        EXPECT_EQ(PngSize(FRoot + "/usr/share/icons/hicolor/" + name + "/apps/org.tarnwick.Tarnwick.png"),
                  std::make_pair(size, size))
            << name;
    }
    // The settings in the program folder are read-only even for their owner. The copy that belongs
    // to a user lies in that user's config folder.
    EXPECT_EQ(fs::status(FRoot + "/usr/lib/tarnwick/Tarnwick.ini").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}

TEST_F(Package, DependsOnTheLibrariesItLinks) {
    // With one field named, dpkg-deb prints just its value. Qt loads its platform plugins at run
    // time, so they must be named as a dependency besides the linked libraries.
    const TRun depends = RunProgram({"dpkg-deb", "--field", FDeb, "Depends"});
    EXPECT_THAT(depends.Output, HasSubstr("libc6"));
    EXPECT_THAT(depends.Output, HasSubstr("libqt6widgets6"));
    EXPECT_THAT(depends.Output, HasSubstr("qt6-qpa-plugins"));
}

// The copyright file in the machine-readable form: every Files paragraph
// says who holds the copyright and under which licence, and each licence
// named has its text, or a pointer to a text this system has.
TEST_F(Package, HoldsAMachineReadableCopyrightFile) {
    const std::string path = FRoot + "/usr/share/doc/tarnwick/copyright";
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    const std::vector<TParagraph> paragraphs = Paragraphs(ReadBytes(path));
    // The first two paragraphs are used by index below, so the test has to stop here if there are
    // fewer.
    ASSERT_GE(paragraphs.size(), 3u);
    EXPECT_EQ(paragraphs[0].at("Format"), "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/");
    EXPECT_EQ(paragraphs[0].at("Upstream-Name"), "Tarnwick");

    // Names and texts are gathered first and matched after the loop, since the paragraph with a
    // licence's text may come after those that name it.
    std::map<std::string, std::string> licenceTexts;
    std::vector<std::string> licencesNamed;
    for (const TParagraph& paragraph : paragraphs) {
        if (!paragraph.count("License")) continue;
        const std::string& licence = paragraph.at("License");
        // The first line of the value is the short name, and the lines after it, if there are any,
        // are the text.
        const std::string name = licence.substr(0, licence.find('\n'));
        const std::string text = licence.find('\n') == std::string::npos ? "" : licence.substr(licence.find('\n'));
        if (paragraph.count("Files")) {
            EXPECT_FALSE(paragraph.count("Copyright") == 0 || paragraph.at("Copyright").empty()) << paragraph.at("Files");
            licencesNamed.push_back(name);
        }
        // A paragraph that merely names the licence must not replace a text found earlier.
        if (!text.empty()) licenceTexts[name] = text;
    }
    // The software centre shows the same licences, in SPDX's names.
    EXPECT_EQ(paragraphs[1].at("Files"), "*");
    EXPECT_EQ(paragraphs[1].at("License"), "GPL-3+");
    const std::string metainfo = ReadBytes(FRoot + "/usr/share/metainfo/org.tarnwick.Tarnwick.metainfo.xml");
    EXPECT_EQ(ElementTexts(metainfo, "project_license"), std::vector<std::string>{"GPL-3.0-or-later"});
    EXPECT_EQ(ElementTexts(metainfo, "metadata_license"), std::vector<std::string>{"CC0-1.0"});
    const auto metainfoParagraph = std::find_if(paragraphs.begin(), paragraphs.end(), [](const TParagraph& paragraph) {
        return paragraph.count("Files") && paragraph.at("Files") == "dist/desktop/org.tarnwick.Tarnwick.metainfo.xml";
    });
    ASSERT_NE(metainfoParagraph, paragraphs.end());
    EXPECT_EQ(metainfoParagraph->at("License"), "CC0-1.0");
    for (const std::string& name : licencesNamed) {
        ASSERT_TRUE(licenceTexts.count(name)) << "no text for " << name;
        std::smatch common;
        // A text that points to one of Debian's common licences is looked up in the running system
        // and not in the unpacked root, because the package does not bring those files itself.
        if (std::regex_search(licenceTexts[name], common, std::regex("/usr/share/common-licenses/[A-Za-z0-9.+-]+"))) {
            EXPECT_TRUE(fs::is_regular_file(common.str())) << common.str();
        }
    }
}

// NEWS.md is the one record of changes: the changelog Debian expects of a
// native package is written from it, and the software centre's release
// notes repeat it. Both name the package's version.
TEST_F(Package, HoldsTheChangelogAndTheSameReleaseNotes) {
    const std::string path = FRoot + "/usr/share/doc/tarnwick/changelog.gz";
    const std::string compressed = ReadBytes(path);
    // The fixed part of a gzip header is ten bytes long; the checks below read its flags at 3 and
    // the compression hint at 8.
    ASSERT_GE(compressed.size(), 10u);
    EXPECT_EQ(compressed.substr(0, 2), "\x1f\x8b");
    EXPECT_EQ(compressed[8], 2) << "gzip -9, as lintian asks";
    EXPECT_EQ(compressed[3] & 0x08, 0) << "no file name, so that builds are alike";
    const std::string changelog = RunProgram({"gzip", "-dc", path}).Output;
    EXPECT_THAT(changelog, ::testing::StartsWith("tarnwick (" TARNWICK_VERSION ") unstable; urgency=medium\n\n"));
    if (Installed("dpkg-parsechangelog")) {
        // Debian's own parser must read the version as well, so the form is tested beyond the
        // first line.
        const TRun version = RunProgram({"sh", "-c", "gzip -dc '" + path + "' | dpkg-parsechangelog -l - -S Version"});
        EXPECT_EQ(version.Output, TARNWICK_VERSION "\n");
    }

    // The first entry's items, each joined from its lines.
    std::vector<std::string> items;
    // Everything up to the first trailer line belongs to the newest entry; older entries are left
    // out.
    std::istringstream lines(changelog.substr(0, changelog.find("\n -- ")));
    for (std::string line; std::getline(lines, line);) {
        // An item starts with "  * ", and four blanks continue it: "  * Opens" and "    archives."
        // give "Opens archives.". The heading line matches neither and is passed over.
        if (line.rfind("  * ", 0) == 0) items.push_back(line.substr(4));
        else if (line.rfind("    ", 0) == 0 && !items.empty()) items.back() += " " + line.substr(4);
    }
    // The search finds the line end before the trailer; one further is the blank that the trailer
    // starts with.
    const size_t trailerStart = changelog.find("\n -- ") + 1;
    const std::string trailer = changelog.substr(trailerStart, changelog.find('\n', trailerStart) - trailerStart);
    // The time is fixed at midnight UTC; the release notes give a date without a time, so the day
    // is what can be compared.
    EXPECT_THAT(trailer, ::testing::MatchesRegex(" -- The Tarnwick developers <[^>]+>  "
                                                 "[A-Z][a-z][a-z], [0-9][0-9] [A-Z][a-z][a-z] [0-9]+ 00:00:00 \\+0000"));

    const std::string metainfo = ReadBytes(FRoot + "/usr/share/metainfo/org.tarnwick.Tarnwick.metainfo.xml");
    std::smatch release;
    // The groups are version, year, month and day. The search stops at the first release in the
    // file.
    ASSERT_TRUE(std::regex_search(metainfo, release,
                                  std::regex("<release version=\"([^\"]+)\" date=\"([0-9]+)-([0-9]+)-([0-9]+)\">")));
    EXPECT_EQ(release[1], TARNWICK_VERSION);
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Puts the date into the changelog's form: 2026-03-05 becomes "05 Mar 2026", the month 03
    // being entry 2 of the table. The day is copied as text and keeps its leading zero.
    const std::string day = release[4].str() + " " + months[std::stoi(release[3]) - 1] + " " + release[2].str();
    EXPECT_THAT(trailer, HasSubstr(", " + day + " ")) << "the same date";
    // Cut to the first release, so that notes of older ones do not count.
    const std::string notes = metainfo.substr(release.position(0), metainfo.find("</release>") - release.position(0));
    // Paragraphs are gathered before list items, so the comparison holds when the release has its
    // paragraphs first and the changelog keeps that order.
    std::vector<std::string> texts = ElementTexts(notes, "p");
    for (const std::string& item : ElementTexts(notes, "li")) texts.push_back(item);
    EXPECT_EQ(texts, items);
}

// The project has no web site and no mail address: the package names none
// rather than a made-up one. (The about window's address is the program's
// own setting and stays in the programs.)
TEST_F(Package, NamesNoPlaceholderAddress) {
    const auto placeholder = ::testing::ContainsRegex("example\\.(org|com|net)");
    // Without a field name dpkg-deb prints the whole control file, so every field is searched.
    const std::string control = RunProgram({"dpkg-deb", "--field", FDeb}).Output;
    EXPECT_THAT(control, ::testing::Not(placeholder));
    EXPECT_THAT(control, ::testing::Not(HasSubstr("Homepage:")));
    const std::set<std::string> programs = {FRoot + "/usr/lib/tarnwick/tarnwick", FRoot + "/usr/lib/tarnwick/tarnwick-cli"};
    for (const auto& entry : fs::recursive_directory_iterator(FRoot)) {
        const std::string path = entry.path().string();
        if (!entry.is_regular_file() || programs.count(path)) continue;
        // Manual pages and the changelog are compressed, and their text can only be searched once
        // unpacked.
        const std::string text = entry.path().extension() == ".gz" ? RunProgram({"gzip", "-dc", path}).Output
                                                                   : ReadBytes(path);
        EXPECT_THAT(text, ::testing::Not(placeholder)) << path;
    }
}

// Built as Debian hardens its own programs: position-independent, the
// relocations read-only and bound at start, the stack guarded and the
// library's checked variants of string and memory calls used.
TEST_F(Package, ItsProgramsAreHardened) {
    if (!Installed("readelf")) GTEST_SKIP() << "needs readelf";
    const auto shows = [](const std::string& output, const char* pattern) {
        return std::regex_search(output, std::regex(pattern));
    };
    for (const char* program : {"tarnwick", "tarnwick-cli"}) {
        SCOPED_TRACE(program);
        const std::string path = FRoot + "/usr/lib/tarnwick/" + program;
        // readelf pads its columns, so the number of blanks is left open.
        EXPECT_TRUE(shows(RunProgram({"readelf", "-h", path}).Output, "Type: +DYN")) << "position-independent";
        EXPECT_TRUE(shows(RunProgram({"readelf", "-lW", path}).Output, "GNU_RELRO")) << "read-only relocations";
        EXPECT_TRUE(shows(RunProgram({"readelf", "-dW", path}).Output, "BIND_NOW")) << "bound at start";
        // Both kinds of check call functions of the C library and so appear among the dynamic
        // symbols, with an @ before the version. The second pattern wants "_chk" right before the
        // @, so __stack_chk_fail does not satisfy it.
        const std::string symbols = RunProgram({"readelf", "--dyn-syms", "-W", path}).Output;
        EXPECT_TRUE(shows(symbols, "__stack_chk_fail@")) << "stack protector";
        EXPECT_TRUE(shows(symbols, "__[a-z0-9_]+_chk@")) << "fortified calls";
    }
}

TEST_F(Package, DesktopFilesPassTheirValidators) {
    const std::string share = FRoot + "/usr/share";
    if (Installed("desktop-file-validate")) {
        const TRun run = RunProgram({"desktop-file-validate", share + "/applications/org.tarnwick.Tarnwick.desktop"});
        EXPECT_EQ(run.Status, 0) << run.Output;
        // Warnings need not change the exit status, so the output has to be empty too.
        EXPECT_EQ(run.Output, "");
    }
    if (Installed("appstreamcli")) {
        // No network is used, so the result does not depend on a connection.
        const TRun run = RunProgram({"appstreamcli", "validate", "--no-net", share + "/metainfo/org.tarnwick.Tarnwick.metainfo.xml"});
        EXPECT_EQ(run.Status, 0) << run.Output;
    }
    if (Installed("update-mime-database")) {
        const std::string mime = FUser / "mime";
        fs::create_directories(mime + "/packages");
        // The tool writes its results into the folder it is given, so it works on a copy and the
        // unpacked package stays as it was.
        fs::copy_file(share + "/mime/packages/org.tarnwick.Tarnwick.xml", mime + "/packages/org.tarnwick.Tarnwick.xml");
        const TRun run = RunProgram({"update-mime-database", mime});
        EXPECT_EQ(run.Status, 0) << run.Output;
        // The lines read weight, type and glob, with flags after a further colon. A line end
        // straight after the glob therefore means no flags, and "cs" would be the one for
        // case-sensitive matching.
        const std::string globs = ReadBytes(mime + "/globs2");
        for (const char* glob : {"*.umod", "*.ut2mod", "*.u2mod", "*.xmod", "*.ut4mod"})
            EXPECT_THAT(globs, HasSubstr(std::string("application/x-umod:") + glob + "\n")) << glob;
        EXPECT_THAT(globs, ::testing::Not(HasSubstr(":cs"))) << "the globs ignore letter case";
    }
    if (Installed("groff")) {
        for (const char* page : {"tarnwick", "tarnwick-cli"}) {
            // With -z groff formats the page without printing it, and -ww turns on all its
            // warnings, so any output is a complaint. The status is that of groff, the last
            // command in the pipe.
            const TRun run = RunProgram(
                {"sh", "-c", "gzip -dc " + share + "/man/man1/" + page + ".1.gz | groff -man -ww -z"});
            EXPECT_EQ(run.Status, 0) << page << ": " << run.Output;
            EXPECT_EQ(run.Output, "") << page;
        }
    }
}

TEST_F(Package, TheInstalledProgramsAnswerVersionThroughTheirLinks) {
    for (const char* program : {"tarnwick", "tarnwick-cli"}) {
        const TRun run = RunProgram({FRoot + "/usr/bin/" + program, "--version"}, UserEnvironment());
        EXPECT_EQ(run.Status, 0) << program;
        // Standard error is part of the output, so this also shows that the start brought no
        // warnings.
        EXPECT_EQ(run.Output, std::string(program) + " " TARNWICK_VERSION "\n");
    }
}

// The message for a missing destination comes from the language file, which
// the tool finds in its program folder behind the link, and the language
// from the user's own copy of the settings.
TEST_F(Package, TheInstalledToolFindsItsLanguagesAndKeepsItsSettingsWithTheUser) {
    const std::string archive = FUser / "Pack.umod";
    TUmodWriter().Add("System\\Pack.u", "data").Save(archive);
    // The destination is deliberately not created, which is what brings up the message.
    const TRun run =
        RunProgram({FRoot + "/usr/bin/tarnwick-cli", "extract", archive, FUser / "missing"}, UserEnvironment());
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Output, "tarnwick-cli: The folder does not exist, or it cannot be used here.\n");
    // The user's settings must be the same, byte for byte, as those in the package, even after a
    // run that failed.
    EXPECT_EQ(ReadBytes(FUser / "config/Tarnwick/Tarnwick.ini"), ReadBytes(FRoot + "/usr/lib/tarnwick/Tarnwick.ini"));
}

// The same picture as the build folder's program draws: the installed one
// found its resource library and language through the link.
TEST_F(Package, TheInstalledProgramDrawsTheAboutWindow) {
    const std::string installed = FUser / "installed.png";
    const TRun run = RunProgram({FRoot + "/usr/bin/tarnwick", "--screenshot", "about", installed, "--language", "English"},
                         UserEnvironment());
    ASSERT_EQ(run.Status, 0) << run.Output;
    const std::string built = FUser / "built.png";
    // Run with the same environment, so both programs share one settings folder and the pictures
    // can differ only through the programs and what they load.
    ASSERT_EQ(RunProgram({std::string(TARNWICK_BUILD_DIR) + "/tarnwick", "--screenshot", "about", built, "--language",
                   "English"},
                  UserEnvironment())
                  .Status,
              0);
    EXPECT_EQ(PngSize(installed), PngSize(built));
    // Compared inside EXPECT_TRUE so that a difference does not print two whole pictures into the
    // log.
    EXPECT_TRUE(ReadBytes(installed) == ReadBytes(built)) << "the pictures differ";
    EXPECT_TRUE(PathExists(FUser / "config/Tarnwick/Tarnwick.ini"));
    // Taken after the run: the program folder still holds just what the package put there, and the
    // settings went to the user's folder.
    EXPECT_EQ(TreeListing(FRoot + "/usr/lib/tarnwick"),
              "Help/\nHelp/Tarnwick_English.hlp\nHelp/Tarnwick_German.hlp\nLanguages/\nLanguages/English.lng\n"
              "Languages/German.lng\nTarnwick.ini\nTarnwickRes32.dll\ntarnwick\ntarnwick-cli\n");
}

}  // namespace
