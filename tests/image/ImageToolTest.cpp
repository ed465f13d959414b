// tervex-image as the engineers run it: exit codes, what goes to which stream.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/common/ShellWord.h"

namespace {

// Holds the tool's exit code, or -1 when it did not exit normally, with everything it wrote to
// standard output and standard error.
struct ToolRun {
    int exitCode;
    std::string out;
    std::string err;
};

// Reads a whole file as raw bytes; a file that cannot be opened gives an empty string.
std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ImageTool : public ::testing::Test {
protected:
    std::string Temp(const std::string& name) const
    {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        // One folder per test name keeps the output files of different tests apart. Within one
        // test, each run overwrites the previous stdout and stderr files.
        const auto folder = std::filesystem::path(::testing::TempDir()) / "tervex-image-tool" / test->name();
        std::filesystem::create_directories(folder);
        return (folder / name).string();
    }

    ToolRun Tool(const std::string& arguments) const
    {
        const std::string out = Temp("stdout"), err = Temp("stderr");
        using testcommon::ShellWord;
        // The tool path and the redirection files are quoted by ShellWord. The arguments go in as
        // they stand, so one string can carry several options.
        const std::string command =
            ShellWord(TERVEX_IMAGE_TOOL) + " " + arguments + " >" + ShellWord(out) + " 2>" + ShellWord(err);
        const int status = std::system(command.c_str());
        // std::system returns a wait status. WIFEXITED and WEXITSTATUS take the exit code out of
        // it, and a run ended by a signal counts as -1.
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(out), Slurp(err)};
    }
};

TEST_F(ImageTool, BuildThenInspectEveryFamilyAndLayout)
{
    const struct {
        const char* options;
        const char* fileName;  // the extension picks the reader, in any letter case
        const char* layout;
    } cases[] = {
        {"--family 3100", "a.TVXP", "block-new"},  {"--family 3100 --style old", "b.tvxp", "block-old"},
        {"--family 3400", "c.34P", "directory"},   {"--family 3500", "d.35p", "block-new"},
        {"--family 6200", "e.62p", "block-new"},   {"--family 3510", "f.351p", "block-new"},
        {"--family 6210", "g.621p", "block-new"},  {"--family 3520", "h.352p", "block-new"},
        {"--family 6220 --sections 1,2,3,4", "i.622p", "block-new"},
    };
    // Each case builds an image of 40 records with checksum 0x1234 and then inspects it. The
    // layout line must directly follow "result: ok".
    for (const auto& c : cases) {
        const std::string path = Temp(c.fileName);
        const ToolRun built = Tool(std::string("build ") + c.options + " --records 40 --checksum 0x1234 --out " + path);
        ASSERT_EQ(built.exitCode, 0) << c.options << ": " << built.err;
        const ToolRun inspected = Tool("inspect " + path);
        EXPECT_EQ(inspected.exitCode, 0) << c.options << ": " << inspected.err;
        EXPECT_NE(inspected.out.find(std::string("result: ok\nlayout: ") + c.layout + "\n"), std::string::npos)
            << c.options << ":\n" << inspected.out;
        EXPECT_NE(inspected.out.find("main records: 40\n"), std::string::npos) << c.options;
        // inspect reads from the image what build says the controller will report.
        const std::string said = "after a download the controller reports: model ";
        const std::size_t at = built.out.find(said);
        ASSERT_NE(at, std::string::npos) << built.out;
        // The rest of the line is split at ", version " (10 characters) and ", CRC " (6
        // characters). For example, "P, version 2.01, CRC 0x1234" gives model "P", version "2.01"
        // and CRC "0x1234".
        std::string reported = built.out.substr(at + said.size());
        reported = reported.substr(0, reported.find('\n'));  // "MODEL, version VERSION, CRC 0x...."
        const std::size_t version = reported.find(", version "), crc = reported.find(", CRC ");
        const std::string expected = "reported model: " + reported.substr(0, version) + "\nreported version: " +
                                     reported.substr(version + 10, crc - version - 10) +
                                     "\nreported CRC: " + reported.substr(crc + 6) + "\n";
        EXPECT_NE(inspected.out.find(expected), std::string::npos) << c.options << ":\n" << inspected.out;
    }
}

TEST_F(ImageTool, BuildReportsWhatTheControllerWillShow)
{
    const std::string path = Temp("a.351p");
    // Options are taken both as --name=value and as --name value, and -o stands for the output
    // option.
    const ToolRun built = Tool("build --family=3510 --model P3510-07 --version=2.01 --checksum 0xFFFF -o " + path);
    ASSERT_EQ(built.exitCode, 0) << built.err;
    EXPECT_NE(built.out.find("model P3510-07, version 2.01, CRC 0x"), std::string::npos) << built.out;
    const ToolRun inspected = Tool("inspect " + path);
    ASSERT_EQ(inspected.exitCode, 0);
    // The checksum text of this family adds section 1, as the controller's CRC does.
    const auto crc = built.out.substr(built.out.find("CRC ") + 4, 6);
    EXPECT_NE(inspected.out.find("checksum: " + crc + "\n"), std::string::npos) << inspected.out;
    // The reported CRC is not the 0xFFFF that was asked for.
    EXPECT_NE(crc, "0xFFFF");
    // What a station takes as its target.
    EXPECT_NE(inspected.out.find("reported model: P3510-07\nreported version: 2.01\nreported CRC: " + crc + "\n"),
              std::string::npos)
        << inspected.out;

    const std::string bare = Temp("bare.35p");
    ASSERT_EQ(Tool("build --no-identity --out " + bare).exitCode, 0);
    // An image built without an identity block reports its version as NOID.
    EXPECT_NE(Tool("inspect " + bare).out.find("reported version: NOID\n"), std::string::npos);
}

TEST_F(ImageTool, RefusedImagesAndUsageErrors)
{
    const std::string path = Temp("bad.35p");
    ASSERT_EQ(Tool("build --out " + path).exitCode, 0);
    {
        // The stream closes at the end of this block, so the change is on disk before the tool
        // reads the file.
        std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(3);
        file.put('#');  // a model character, covered by the header check
    }
    // A refused or unreadable image gets its reason on standard error and no report.
    const struct {
        std::string file;
        const char* message;
    } refusals[] = {
        {path, "Firmware Header Error!\n"},
        {Temp("missing.62p"), ": no such file\n"},
        {Temp("folder.35p"), ": is a folder, not a file\n"},
    };
    // The folder must exist before the loop, so that inspect meets a directory with an image
    // extension.
    std::filesystem::create_directories(Temp("folder.35p"));
    for (const auto& r : refusals) {
        const ToolRun refused = Tool("inspect " + r.file);
        EXPECT_EQ(refused.exitCode, 1) << r.file;
        EXPECT_EQ(refused.out, "") << r.file;
        EXPECT_TRUE(refused.err.ends_with(r.message)) << r.file << ": " << refused.err;
    }

    const struct {
        const char* arguments;
        const char* message;
    } usage[] = {
        {"", "a command is needed"},
        {"inspect", "takes one FILE"},
        {"inspect image.tvx", "not a firmware image extension"},
        {"frobnicate", "unknown command"},
        {"build --family 3300 --out x.35p", "--family"},
        {"build --sections 1,2,3 --out x.35p", "--sections"},
        {"build --records 10", "--output"},
        {"build --family 3400 --output x.35p", "--family 3400 images end in .34p"},
        {"build --output x.img", "does not end in an image extension"},
        {"build --records=10 --output", "option '--output' needs a value"},
        {"build --no-identity=yes -o x.35p", "option '--no-identity' takes no value"},
    };
    // Usage errors exit with 2, apart from the 1 of a refused image. The message is searched in
    // both streams together.
    for (const auto& u : usage) {
        const ToolRun run = Tool(u.arguments);
        EXPECT_EQ(run.exitCode, 2) << u.arguments;
        EXPECT_NE((run.out + run.err).find(u.message), std::string::npos) << u.arguments << ": " << run.err;
    }
    // --help exits 0 and lists the options on standard output.
    const ToolRun help = Tool("--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("--checksum VALUE"), std::string::npos);
}

}  // namespace
