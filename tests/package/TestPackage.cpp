// The Debian package as a user gets it: built by CPack from this build,
// unpacked into a temporary root, and its programs started from there with a
// settings folder of their own. Skipped where cpack or dpkg-deb is missing.
#include "TestHelpers.h"
#include "fixtures/UmodWriter.h"

#include <cctype>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using ::testing::HasSubstr;

namespace {

struct TRun {
    int Status = -1;
    std::string Output;  // standard output and standard error together
};

// Runs a program found on PATH (or by its path) with extra environment
// variables, its output collected in a file.
TRun RunProgram(const std::vector<std::string>& argv, const std::vector<std::string>& environment = {}) {
    static int counter = 0;
    const std::string outputFile = fs::temp_directory_path() / ("tarnwick-package-run-" +
                                                                std::to_string(::getpid()) + "-" +
                                                                std::to_string(counter++));
    const pid_t child = ::fork();
    if (child == 0) {
        const int output = ::open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(output, 1);
        ::dup2(output, 2);
        for (const std::string& setting : environment) ::putenv(const_cast<char*>(setting.c_str()));
        std::vector<char*> args;
        for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    TRun run;
    int status = 0;
    if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status)) run.Status = WEXITSTATUS(status);
    run.Output = PathExists(outputFile) ? ReadBytes(outputFile) : "";
    fs::remove(outputFile);
    return run;
}

bool Installed(const std::string& program) {
    return RunProgram({"sh", "-c", "command -v " + program}).Status == 0;
}

std::string Architecture() {
    std::string architecture = RunProgram({"dpkg", "--print-architecture"}).Output;
    while (!architecture.empty() && std::isspace(static_cast<unsigned char>(architecture.back())))
        architecture.pop_back();
    return architecture;
}

// A PNG file's width and height, from its header.
std::pair<int, int> PngSize(const std::string& path) {
    const std::string bytes = ReadBytes(path);
    if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return {0, 0};
    const auto number = [&](size_t at) {
        int value = 0;
        for (size_t i = at; i < at + 4; ++i) value = value * 256 + static_cast<unsigned char>(bytes[i]);
        return value;
    };
    return {number(16), number(20)};
}

// The package is built once for all tests of this file.
class Package : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!Installed("dpkg-deb") || !Installed(TARNWICK_CPACK)) {
            FSkip = "cpack or dpkg-deb is not installed";
            return;
        }
        FFolder = new TTestFolder;
        const TRun cpack = RunProgram({TARNWICK_CPACK, "--config", std::string(TARNWICK_BUILD_DIR) + "/CPackConfig.cmake",
                                "-B", *FFolder / "out"});
        FDeb = *FFolder / ("out/tarnwick_" TARNWICK_VERSION "_" + Architecture() + ".deb");
        if (cpack.Status != 0 || !PathExists(FDeb)) {
            FFailure = "cpack failed:\n" + cpack.Output;
            return;
        }
        FRoot = *FFolder / "root";
        const TRun extract = RunProgram({"dpkg-deb", "-x", FDeb, FRoot});
        if (extract.Status != 0) FFailure = "dpkg-deb -x failed:\n" + extract.Output;
    }
    static void TearDownTestSuite() {
        delete FFolder;
        FFolder = nullptr;
    }
    void SetUp() override {
        if (!FSkip.empty()) GTEST_SKIP() << FSkip;
        ASSERT_EQ(FFailure, "");
    }
    // The environment of a user who starts the installed program.
    std::vector<std::string> UserEnvironment() const {
        return {"XDG_CONFIG_HOME=" + FUser / "config", "HOME=" + FUser.Path(), "TMPDIR=" + FUser.Path(),
                "QT_QPA_PLATFORM=offscreen"};
    }

    static inline std::string FSkip;
    static inline std::string FFailure;
    static inline TTestFolder* FFolder = nullptr;
    static inline std::string FDeb;
    static inline std::string FRoot;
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
    };
    for (const char* file : files) EXPECT_TRUE(fs::is_regular_file(FRoot + "/" + file)) << file;
    for (const char* link : {"tarnwick", "tarnwick-cli"}) {
        const fs::path path = FRoot + "/usr/bin/" + link;
        ASSERT_TRUE(fs::is_symlink(path)) << link;
        EXPECT_EQ(fs::read_symlink(path), fs::path("../lib/tarnwick") / link);
    }
    for (int size : {16, 32, 48, 64, 128, 256}) {
        const std::string name = std::to_string(size) + "x" + std::to_string(size);
        EXPECT_EQ(PngSize(FRoot + "/usr/share/icons/hicolor/" + name + "/apps/org.tarnwick.Tarnwick.png"),
                  std::make_pair(size, size))
            << name;
    }
    EXPECT_EQ(fs::status(FRoot + "/usr/lib/tarnwick/Tarnwick.ini").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}

TEST_F(Package, DependsOnTheLibrariesItLinks) {
    const TRun depends = RunProgram({"dpkg-deb", "--field", FDeb, "Depends"});
    EXPECT_THAT(depends.Output, HasSubstr("libc6"));
    EXPECT_THAT(depends.Output, HasSubstr("libqt6widgets6"));
    EXPECT_THAT(depends.Output, HasSubstr("qt6-qpa-plugins"));
}

TEST_F(Package, DesktopFilesPassTheirValidators) {
    const std::string share = FRoot + "/usr/share";
    if (Installed("desktop-file-validate")) {
        const TRun run = RunProgram({"desktop-file-validate", share + "/applications/org.tarnwick.Tarnwick.desktop"});
        EXPECT_EQ(run.Status, 0) << run.Output;
        EXPECT_EQ(run.Output, "");
    }
    if (Installed("appstreamcli")) {
        const TRun run = RunProgram({"appstreamcli", "validate", "--no-net", share + "/metainfo/org.tarnwick.Tarnwick.metainfo.xml"});
        EXPECT_EQ(run.Status, 0) << run.Output;
    }
    if (Installed("update-mime-database")) {
        const std::string mime = FUser / "mime";
        fs::create_directories(mime + "/packages");
        fs::copy_file(share + "/mime/packages/org.tarnwick.Tarnwick.xml", mime + "/packages/org.tarnwick.Tarnwick.xml");
        const TRun run = RunProgram({"update-mime-database", mime});
        EXPECT_EQ(run.Status, 0) << run.Output;
        const std::string globs = ReadBytes(mime + "/globs2");
        for (const char* glob : {"*.umod", "*.ut2mod", "*.u2mod", "*.xmod", "*.ut4mod"})
            EXPECT_THAT(globs, HasSubstr(std::string("application/x-umod:") + glob + "\n")) << glob;
        EXPECT_THAT(globs, ::testing::Not(HasSubstr(":cs"))) << "the globs ignore letter case";
    }
    if (Installed("groff")) {
        for (const char* page : {"tarnwick", "tarnwick-cli"}) {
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
        EXPECT_EQ(run.Output, std::string(program) + " " TARNWICK_VERSION "\n");
    }
}

// The message for a missing destination comes from the language file, which
// the tool finds in its program folder behind the link, and the language
// from the user's own copy of the settings.
TEST_F(Package, TheInstalledToolFindsItsLanguagesAndKeepsItsSettingsWithTheUser) {
    const std::string archive = FUser / "Pack.umod";
    TUmodWriter().Add("System\\Pack.u", "data").Save(archive);
    const TRun run =
        RunProgram({FRoot + "/usr/bin/tarnwick-cli", "extract", archive, FUser / "missing"}, UserEnvironment());
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Output, "tarnwick-cli: The folder does not exist, or it cannot be used here.\n");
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
    ASSERT_EQ(RunProgram({std::string(TARNWICK_BUILD_DIR) + "/tarnwick", "--screenshot", "about", built, "--language",
                   "English"},
                  UserEnvironment())
                  .Status,
              0);
    EXPECT_EQ(PngSize(installed), PngSize(built));
    EXPECT_TRUE(ReadBytes(installed) == ReadBytes(built)) << "the pictures differ";
    EXPECT_TRUE(PathExists(FUser / "config/Tarnwick/Tarnwick.ini"));
    EXPECT_EQ(TreeListing(FRoot + "/usr/lib/tarnwick"),
              "Help/\nHelp/Tarnwick_English.hlp\nHelp/Tarnwick_German.hlp\nLanguages/\nLanguages/English.lng\n"
              "Languages/German.lng\nTarnwick.ini\nTarnwickRes32.dll\ntarnwick\ntarnwick-cli\n");
}

}  // namespace
