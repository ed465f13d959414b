// tervex-testlog show and summary on small logs, and how it refuses what it cannot use.
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "tests/testlog/LogFixtures.h"
#include "tests/testlog/ToolHarness.h"
#include "tools/testlog/Wording.h"

namespace testlog::test {
namespace {

// An empty `part` always holds, because find of "" returns 0.
bool Holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The wide pass with every channel value out of range: two open rows.
std::string WideAllStarred() {
    std::string text = kWidePass;
    // Each text is a run of comma-ended values found in kWidePass; every value gets a star, so
    // "127,128,129,130," becomes "*127,*128,*129,*130," and "85 (31)" becomes "*85 (31)" with its
    // bracket kept.
    for (const char* value : {"127,128,129,130,", "126,85 (31),127,129,"}) {
        std::string starred;
        // The substring length includes the comma, so each piece keeps its own terminator; a text
        // must end in a comma, or its last value would be dropped.
        for (std::size_t from = 0, comma; (comma = std::string(value).find(',', from)) != std::string::npos;
             from = comma + 1)
            starred += "*" + std::string(value).substr(from, comma - from + 1);
        // Only the first occurrence is replaced; a text absent from kWidePass would make find
        // return npos and replace throw out_of_range.
        text.replace(text.find(value), std::string(value).size(), starred);
    }
    // 14 is the length of "Test2 Log,Pass"; the verdict is flipped so that the record's result
    // agrees with its stars.
    return text.replace(text.find("Test2 Log,Pass"), 14, "Test2 Log,Fail");
}

using TestLogShow = TestLogTool;

// Six records are concatenated, and the expected line numbers 1, 17, 34, 43, 51 and 59 are where
// each starts in the joined text. Record 5 is a second copy of kFirmwareFail, so it is reported as
// record 4 written again.
TEST_F(TestLogShow, ListsEachRecordWithWhatFailed) {
    const std::string path =
        Write("TervexHWCalibration-20240311-101500.csv",
              kWidePass + kNarrowFail + kTest1Fail + kFirmwareFail + kFirmwareFail + kInterrupted);
    const ToolRun run = Tool("show " + path);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // Each block is checked on its own as a substring, so this test does not fix the order of the
    // blocks in the output.
    for (const std::string& line : std::initializer_list<std::string>{
             path + ": 6 records\n",
             "record 1 (line 1): model \"R3503-66\", version \"03_T1\": PASS\n"
             "  Test1: Pass, 2 pairs judged, none failing\n"
             "  Test2: Pass, 2 rows x 4 channels (rows Rx.., columns Tx..)\n"
             "    deviating from the row average, in range:\n"
             "      Rx[02]: Tx[02] 85 (31)\n",
             "record 2 (line 17): model \"R3503-23\", version \"03_T1\": FAIL\n",
             "  Test2: Fail, 4 rows x 3 channels (rows Tx.., columns Rx..)\n"
             "    out of range (*):\n"
             "      Tx[02]: Rx[02] *200 (70), Rx[03] *-3 (131)\n"
             "      Tx[03]: Rx[01] *07\n"
             "    deviating from the row average, in range:\n"
             "      Tx[02]: Rx[01] 90 (38)\n"
             "    rows over the deviation-sum limit: Tx[02] (45)\n"
             "    IC stray flagged: Tx[01] *150, Tx[04] *90\n"
             "    IC stray spread over its limit: 60\n"
             "  main cause: Test2 cell\n"
             "  findings:\n"
             "    Test2 cell: Tx[02] Rx[02], *200 (70)\n"
             "    Test2 cell: Tx[02] Rx[03], *-3 (131)\n"
             "    Test2 cell: Tx[03] Rx[01], *07\n"
             "    spread: Tx[04], *90 stands apart, spread 60 over its limit\n"
             "    deviation sum: Tx[02], 45 over its limit\n",
             "record 3 (line 34): model \"R3503-66\", version \"03_T1\": FAIL\n"
             "  Test1: Fail, 1 of 2 pairs failing\n"
             "    Tx 3 - Tx 4: 1890 (limit 2500)\n"
             "  Test2: --\n"
             "  main cause: Test1 pair\n  findings:\n    Test1 pair: Tx 3 - Tx 4, 1890 FAIL (limit 2500)\n",
             "record 4 (line 43): model \"R3503-66\", version \"02_T9\": FAIL\n  Test1: --\n  Test2: --\n"
             "  main cause: firmware check, calibration or device lost\n",
             "record 5 (line 51): the same as record 4, written again when the controller was lost after the run\n",
             "record 6 (line 59): model \"R3503-66\", version \"03_T1\": FAIL\n"
             "  Test1: Pass, 0 pairs judged, none failing\n"
             "  Test2: Pass written, but no matrix follows: the attempt was cut off before its analysis"
             " (controller lost?)\n"
             "  main cause: device lost\n  findings:\n    device lost: Test2 cut off before its analysis\n",
         })
        EXPECT_TRUE(Holds(run.out, line)) << line << "\n---\n" << run.out;
}

TEST_F(TestLogShow, ShowsWhatWasReadAndNamesTheBrokenOrCutLine) {
    const std::string broken = kWidePass + kNarrowFail;
    const std::string malformed =
        Write("malformed.csv", broken.substr(0, broken.find("Tx[03],*07")) + "Tx[04],*07,129,131,40,127,\r\n");
    const ToolRun bad = Tool("show " + malformed);
    EXPECT_EQ(bad.exitCode, 1);
    // A broken file still exits 1 after printing the record read before the break.
    EXPECT_TRUE(Holds(bad.out, ": 1 record\nrecord 1 (line 1)")) << bad.out;
    EXPECT_EQ(bad.err, malformed + ":28:4: error: row number 04 is out of sequence: expected 03\n");

    // The +5 keeps "Tx[03" and stops inside the label, as when power fails mid-write; a cut at the
    // end is only a note, so this exits 0 and counts 1 record.
    const std::string cut = Write("cut.csv", broken.substr(0, broken.find("Tx[03],*07") + 5));
    const ToolRun power = Tool("show " + cut);
    EXPECT_EQ(power.exitCode, 0) << power.err;
    EXPECT_TRUE(Holds(power.out, ": 1 record\n")) << power.out;
    EXPECT_TRUE(Holds(power.err, cut + ":28: note: record 2 is cut short")) << power.err;

    for (const std::string& path : {Write("empty.csv", ""), Write("garbage.csv", std::string("\x7f" "ELF\x02\x01", 6))}) {
        const ToolRun run = Tool("show " + path);
        EXPECT_EQ(run.exitCode, 1) << path;
        EXPECT_TRUE(Holds(run.err, path + ":1")) << run.err;
    }
    // A file that does not exist exits 1 with a message, not a crash.
    const ToolRun missing = Tool("show " + Folder() + "/nothing.csv");
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(Holds(missing.err, "nothing.csv: cannot read the file")) << missing.err;
}

using TestLogSummary = TestLogTool;

TEST_F(TestLogSummary, CountsRunsOnceAndRanksWhatFailsMost) {
    // The second kNarrowFail follows its run directly, so it counts as a repeat, not as a second
    // run.
    Write("TervexHWCalibration-20240311-101500.csv", kWidePass + kNarrowFail + kNarrowFail);  // run, then a repeat
    Write("TervexHWCalibration-20240311-102000.csv", kNarrowFail + kTest1Fail + kFirmwareFail + kInterrupted);
    // These two names are not calibration logs: "files: 4" below counts only the two log files in
    // the folder and the two paths named on the command line.
    Write("notes.txt", "not a log");
    Write("TervexHWCalibration-20240311-103000.csv.bak", "not a log either");
    const std::string single = Write("single.csv", WideAllStarred());
    const std::string scattered = Write("scattered.csv", WideRecord("Fail", {"*01,02,*03,04,", "05,*06,07,*08,", "*09,10,*11,12,"}));
    // Runs: 2 from the first file (its repeat not counted), 4 from the second, and 1 each from
    // single and scattered make 8; one pass out of 8 gives a yield of 12.5 %.
    const ToolRun run = Tool("summary " + Folder() + " " + single + " " + scattered);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(Holds(run.out,
                      "files: 4, runs: 8 (and 1 record written again after their run, not counted)\n"
                      "Test1: 6 pass, 1 fail, 1 not reached\n"
                      "Test2: 1 pass, 4 fail, 1 interrupted, 2 not reached\n"
                      "overall: 1 PASS, 7 FAIL, yield 12.5 %\n"))
        << run.out;
    // Most runs under their main cause first; the places named most, then in label order,
    // eight at the most; an open row counts once, the far end of a spread not at all.
    EXPECT_TRUE(Holds(run.out,
                      "failure causes (failed runs: under their main cause, showing it; the places named most):\n"
                      "   main  showing  cause\n"
                      "      3        3  Test2 cell: Tx[02] Rx[02] (2), Tx[02] Rx[03] (2), Tx[03] Rx[01] (2), "
                      "Rx[01] Tx[01] (1), Rx[01] Tx[03] (1), Rx[02] Tx[02] (1), Rx[02] Tx[04] (1), Rx[03] Tx[01] (1)\n"
                      "      1        1  device lost\n"
                      "      1        1  firmware check, calibration or device lost\n"
                      "      1        1  Test1 pair: Tx 3 - Tx 4 (1)\n"
                      "      1        1  open row or column: Rx[01] (whole row) (1), Rx[02] (whole row) (1)\n"
                      "      0        2  spread: Tx[04] (2)\n"
                      "      0        2  deviation sum: Tx[02] (2)\n"))
        << run.out;
}

// Each case's text lines must all appear in that case's summary; "DIR" in them stands for the
// case's own folder.
TEST_F(TestLogSummary, GivesTheYieldByFileAndOverallAndWhyEachFailingRecordFailed) {
    const std::string shorted = kTest1Fail;  // Tx 3 - Tx 4 at 1890
    const struct {
        std::string name;
        std::vector<std::pair<std::string, std::string>> files;  // name in the folder, text
        std::vector<std::string> expected;
    } cases[] = {
        {"a PASS run and a shorted pair",
         {{"TervexHWCalibration-20261213-100000.csv", kWidePass},
          {"TervexHWCalibration-20261213-100500.csv", shorted}},
         {"overall: 1 PASS, 1 FAIL, yield 50 %\n",
          "by station:\n   runs   PASS   FAIL    yield  station\n      2      1      1     50 %  0\n\n",
          "      1      0    100 %  DIR/TervexHWCalibration-20261213-100000.csv\n"
          "      0      1      0 %  DIR/TervexHWCalibration-20261213-100500.csv\n",
          "failing records:\n"
          "  DIR/TervexHWCalibration-20261213-100500.csv record 1 (main cause: Test1 pair):\n"
          "    Test1 pair: Tx 3 - Tx 4, 1890 FAIL (limit 2500)\n\n"}},
        // The station is named by the folder's station-name file, its blanks trimmed.
        {"two of three in one file, a repeat not counted",
         {{"TervexHWCalibration-20261213-100000.csv", kWidePass + kFirmwareFail + kFirmwareFail + kWidePass},
          {"station-name", "  bench 3 \r\nsecond line\n"}},
         {"overall: 2 PASS, 1 FAIL, yield 66.6 %\n",
          "      3      2      1   66.6 %  bench 3\n",
          "      2      1   66.6 %  DIR/TervexHWCalibration-20261213-100000.csv\n",
          "  DIR/TervexHWCalibration-20261213-100000.csv record 2 (main cause: firmware check, calibration or device lost):\n"
          "    firmware check, calibration or device lost: neither test reached\n\n"}},
        // Each run writes a file of its own: the repeat after a lost controller is its record 2.
        {"a repeat right after the file's first record, not counted",
         {{"TervexHWCalibration-20261213-100000.csv", kWidePass + kWidePass},
          {"TervexHWCalibration-20261213-100500.csv", shorted + shorted}},
         {"files: 2, runs: 2 (and 2 records written again after their run, not counted)\n",
          "overall: 1 PASS, 1 FAIL, yield 50 %\n",
          "      1      0    100 %  DIR/TervexHWCalibration-20261213-100000.csv\n"
          "      0      1      0 %  DIR/TervexHWCalibration-20261213-100500.csv\n",
          "failing records:\n"
          "  DIR/TervexHWCalibration-20261213-100500.csv record 1 (main cause: Test1 pair):\n"
          "    Test1 pair: Tx 3 - Tx 4, 1890 FAIL (limit 2500)\n\n"}},
        {"an open row is one cause, beside a single value",
         {{"TervexHWCalibration-20261213-100000.csv",
           WideRecord("Fail", {"127,*300,129,130,", "*00,*00,*00,*00,", "126,127,128,129,"}, {0, 0, 0})}},
         {"overall: 0 PASS, 1 FAIL, yield 0 %\n",
          "  DIR/TervexHWCalibration-20261213-100000.csv record 1 (main cause: open row or column):\n"
          "    open row or column: Rx[02] (whole row), all 4 values out of range\n"
          "    Test2 cell: Rx[01] Tx[02], *300\n\n"}},
        // The open column's crossings pull every row's deviation sum over the limit: those
        // sums are the column's; the row with a deviating value of its own keeps its sum.
        {"an open column and its rows' sums, a row over its own sum, an interrupted Test2",
         {{"TervexHWCalibration-20261213-100000.csv",
           WideRecord("Fail", {"127,*00 (120),129,", "128,*00 (121),90 (38),", "126,*00 (119),128,"}, {120, 159, 119}) +
               kInterrupted}},
         {"overall: 0 PASS, 2 FAIL, yield 0 %\n",
          "  DIR/TervexHWCalibration-20261213-100000.csv record 1 (main cause: open row or column):\n"
          "    open row or column: Tx[02] (whole column), all 3 values out of range\n"
          "    deviation sum: Rx[02], 159 over its limit\n"
          "  DIR/TervexHWCalibration-20261213-100000.csv record 2 (main cause: device lost):\n"
          "    device lost: Test2 cut off before its analysis\n"}},
        {"a matrix out of range throughout counts its rows; a single value is no line",
         {{"TervexHWCalibration-20261213-100000.csv", WideRecord("Fail", {"*00,*00,", "*00,*00,"})},
          {"TervexHWCalibration-20261213-100500.csv", WideRecord("Fail", {"*250,", "128,"})}},
         {"100000.csv record 1 (main cause: open row or column):\n"
          "    open row or column: Rx[01] (whole row), all 2 values out of range\n"
          "    open row or column: Rx[02] (whole row), all 2 values out of range\n"
          "  DIR/TervexHWCalibration-20261213-100500.csv record 1 (main cause: Test2 cell):\n"
          "    Test2 cell: Rx[01] Tx[01], *250\n\n"}},
        // The spread stars its two ends: the one farther from the median stands apart, the
        // other is no failure of its own.
        {"the narrow layout's marks",
         {{"TervexHWCalibration-20261213-100000.csv", kNarrowFail}},
         {"record 1 (main cause: Test2 cell):\n"
          "    Test2 cell: Tx[02] Rx[02], *200 (70)\n"
          "    Test2 cell: Tx[02] Rx[03], *-3 (131)\n"
          "    Test2 cell: Tx[03] Rx[01], *07\n"
          "    spread: Tx[04], *90 stands apart, spread 60 over its limit\n"
          "    deviation sum: Tx[02], 45 over its limit\n\n"}},
        {"a star on an IC stray between the spread's ends is out of its band",
         {{"TervexHWCalibration-20261213-100000.csv",
           std::string(kNarrowFail).replace(kNarrowFail.find("40,127,"), 7, "40,*127,")}},
         {"    Test2 cell: Tx[03] Rx[01], *07\n"
          "    IC stray: Tx[03], *127\n"
          "    spread: Tx[04], *90 stands apart, spread 60 over its limit\n"}},
        {"nothing failed", {{"TervexHWCalibration-20261213-100000.csv", kWidePass}},
         {"overall: 1 PASS, 0 FAIL, yield 100 %\n", "failing records:\n  none\n"}},
    };
    for (const auto& c : cases) {
        // A subfolder named by the case's index, 0 to 8, so each summary sees only its own case's
        // files.
        const std::string folder = Folder() + "/" + std::to_string(&c - cases);
        std::filesystem::create_directories(folder);
        // Write takes a name relative to Folder(), so the folder is cut back by Folder() and its
        // slash to the subfolder's name.
        for (const auto& [name, text] : c.files) Write(folder.substr(Folder().size() + 1) + "/" + name, text);
        const ToolRun run = Tool("summary " + folder);
        EXPECT_EQ(run.exitCode, 0) << c.name << ": " << run.err;
        // Taken by value so that replacing DIR changes only this copy; the tool prints full paths,
        // hence the substitution.
        for (std::string expected : c.expected) {
            for (std::size_t at; (at = expected.find("DIR")) != std::string::npos;) expected.replace(at, 3, folder);
            EXPECT_TRUE(Holds(run.out, expected)) << c.name << "\n" << expected << "---\n" << run.out;
        }
    }
}

// Cut, not rounded: 2/3 gives 66.6 and 1999/2000 gives 99.9. A whole percentage drops its decimal,
// while 1/2000, which is 0.05, keeps "0.0 %" and so stays apart from a true 0 %. No runs at all
// give "--".
TEST(TestLogWording, YieldIsWholeOrCutToOneDecimal) {
    const std::tuple<int, int, std::string> cases[] = {
        {1, 2, "50 %"},     {3, 3, "100 %"},    {0, 4, "0 %"},       {2, 3, "66.6 %"},
        {1, 3, "33.3 %"},   {1, 8, "12.5 %"},   {1999, 2000, "99.9 %"}, {1, 2000, "0.0 %"},
        {0, 0, "--"},
    };
    for (const auto& [passed, runs, text] : cases) EXPECT_EQ(YieldText(passed, runs), text) << passed << "/" << runs;
}

TEST_F(TestLogSummary, CountsCutShortRecordsApartAndFailsOnABrokenFile) {
    // The first 40 characters of kTest1Fail make a record cut short at the file's end: it is
    // noted, and it is counted under "cut short", not as a run.
    Write("TervexHWCalibration-20240311-101500.csv", kWidePass + kTest1Fail.substr(0, 40));
    Write("TervexHWCalibration-20240311-102000.csv", kFirmwareFail + "Controller Model, X\r\nTest1 Log,Pass\r\n");
    const ToolRun run = Tool("summary " + Folder());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(Holds(run.out, "files: 2, runs: 2\ncut short: 1 record at the end of a file, not counted\n"))
        << run.out;
    EXPECT_TRUE(Holds(run.err, "101500.csv:18: note: record 2 is cut short")) << run.err;
    EXPECT_TRUE(Holds(run.err, "102000.csv:10:1: error: expected \"Controller Version, \"")) << run.err;
}

// The files are read on a pool of threads and summed up in their order: the output is the
// same byte for byte with one thread or many.
TEST_F(TestLogSummary, SameOutputWithOneThreadOrMany) {
    // Seven kinds of file; 5 and 7 share no factor, so i*5%7 visits every kind. Over i from 0 to
    // 59 the kinds with index 0, 1, 3 and 5 are chosen 9 times each and the others 8 times each.
    const std::string kinds[] = {kWidePass,     kNarrowFail + kNarrowFail, kTest1Fail,
                                 kFirmwareFail, WideAllStarred(),          kWidePass + kInterrupted,
                                 kNarrowFail + kTest1Fail.substr(0, 40)};
    for (int i = 0; i < 60; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "TervexHWCalibration-20261213-10%02d00.csv", i);
        // File 37 would be kind 3, a firmware fail, and is replaced by the broken file. The counts
        // follow: runs 9 + 9 + 8 + 8 + 8 + 18 (wide pass with an interrupted run) + 8 = 68, nine
        // repeats from the narrow pairs, eight cut-short tails, and still 60 files.
        std::string text = i == 37 ? kWidePass : kinds[i * 5 % 7];
        // Renaming the second row makes it out of sequence, which gives the error at 12:4 below.
        if (i == 37) text.replace(text.find("Rx[02]"), 6, "Rx[03]");  // a row out of sequence
        Write(name, text);
    }
    // "--jobs 1" with a space; the others use "--jobs=N", so both spellings are covered.
    const ToolRun one = Tool("summary --jobs 1 " + Folder());
    EXPECT_EQ(one.exitCode, 1);  // the broken file
    EXPECT_TRUE(Holds(one.out, "files: 60, runs: 68 (and 9 records written again after their run, not counted)\n"
                               "cut short: 8 records at the end of a file, not counted\n"))
        << one.out;
    EXPECT_TRUE(Holds(one.err, "103700.csv:12:4: error: row number 03 is out of sequence")) << one.err;
    // Output, error text and exit code must each be identical to the one-thread run, whatever the
    // number of threads.
    for (const char* jobs : {"2", "3", "16"}) {
        const ToolRun many = Tool("summary --jobs=" + std::string(jobs) + " " + Folder());
        EXPECT_EQ(many.exitCode, one.exitCode) << jobs;
        EXPECT_EQ(many.out, one.out) << jobs;
        EXPECT_EQ(many.err, one.err) << jobs;
    }
}

// The same log is drawn once for each extension, and the format is checked by the first bytes of
// the file written; "map.JPEG" shows that the extension is matched without regard to case.
TEST_F(TestLogTool, PictureFormatComesFromTheExtension) {
    const std::string log = Write("log.csv", kWidePass);
    const struct {
        const char* name;
        std::string magic;  // the first bytes of a file of that format
    } formats[] = {{"map.jpg", "\xFF\xD8\xFF"}, {"map.JPEG", "\xFF\xD8\xFF"}, {"map.png", "\x89PNG"}, {"map.bmp", "BM"}};
    for (const auto& format : formats) {
        const std::string picture = Folder() + "/" + format.name;
        const ToolRun run = Tool("heatmap " + log + " --output=" + picture);
        ASSERT_EQ(run.exitCode, 0) << format.name << ": " << run.err;
        std::ifstream file(picture, std::ios::binary);
        // Only as many bytes as the expected start are read; a shorter file leaves zero bytes
        // behind, and the comparison fails.
        std::string start(format.magic.size(), '\0');
        file.read(start.data(), static_cast<std::streamsize>(start.size()));
        EXPECT_EQ(start, format.magic) << format.name;
    }
    // A name that names no format is refused before anything is read or written.
    const ToolRun refused = Tool("heatmap " + log + " -o " + Folder() + "/map.txt");
    // An extension that names no format is a usage error, exit 2, like the argument errors below.
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_TRUE(Holds(refused.err, "map.txt: the extension names no picture format")) << refused.err;
    // No file may be created at all when the name is refused.
    EXPECT_FALSE(std::ifstream(Folder() + "/map.txt").is_open());
}

TEST_F(TestLogTool, UsageErrorsExitTwoWithTheUsage) {
    const std::string log = Write("log.csv", kWidePass);
    // Every list here is refused: missing or extra files, a command that does not exist, a missing
    // or bad --output, a record number of 0 or "2x", a tolerance of 0, 256 or a word, and options
    // that belong to another command.
    for (const std::string& arguments : std::initializer_list<std::string>{
             "",
             "draw " + log,
             "show",
             "show " + log + " " + log,
             "summary",
             "heatmap " + log,
             "heatmap -o x.png",
             "heatmap " + log + " -o",
             "heatmap " + log + " --record 0 -o x.png",
             "heatmap " + log + " --record 2x -o x.png",
             "heatmap " + log + " --colour red -o x.png",
             "heatmap " + log + " " + log + " -o x.png",
             "heatmap " + log + " --tolerance 0 -o x.png",
             "heatmap " + log + " --tolerance 256 -o x.png",
             "heatmap " + log + " --tolerance ten -o x.png",
             "heatmap " + log + " -o x.png --tolerance",
             "heatmap " + log + " --centre middle -o x.png",
             "picture " + log,
             "heatmap " + log + " --record=1 --output",
             "show --all " + log,
             "summary --top=5 " + log,
             "summary --jobs 0 " + log,
             "summary --jobs=many " + log,
         }) {
        const ToolRun run = Tool(arguments);
        // Each refusal exits 2, names the tool at the start of stderr, points to the help with a
        // "Try" line, and leaves stdout empty.
        EXPECT_EQ(run.exitCode, 2) << arguments;
        EXPECT_TRUE(run.err.starts_with("tervex-testlog")) << arguments << ": " << run.err;
        EXPECT_TRUE(Holds(run.err, "\nTry 'tervex-testlog")) << arguments << ": " << run.err;
        EXPECT_EQ(run.out, "") << arguments;
    }
    // Help is no error: it exits 0 and prints the usage on stdout.
    const ToolRun help = Tool("--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.starts_with("Usage: tervex-testlog show FILE"));
}

}  // namespace
}  // namespace testlog::test
