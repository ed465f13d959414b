// Log files read record by record through a buffer kept from file to file, and refused
// with the reason when they cannot be.
#include <string>
#include <vector>

#include "tests/testlog/LogFixtures.h"
#include "tests/testlog/ToolHarness.h"
#include "tools/testlog/LogFiles.h"

namespace testlog::test {
namespace {

using LogFileReading = TestLogTool;

// A buffer far smaller than a record grows to hold it; the records, the repeats and the
// error are those of the whole text, file after file.
TEST_F(LogFileReading, ReadsRecordsLargerThanItsBufferFileAfterFile) {
    const std::string texts[] = {
        kWidePass + kNarrowFail + kFirmwareFail + kFirmwareFail + kInterrupted,
        WithoutCr(kTest1Fail + kTest1Fail + kWidePass.substr(0, 200)),
    };
    CLogFileReader reader(16);
    for (const std::string& text : texts) {
        const TestLog whole = ReadTestLog(text);
        const std::string path = Write("log-" + std::to_string(&text - texts) + ".csv", text);
        std::vector<LogRecord> records;
        std::vector<bool> repeats;
        std::optional<ReadError> error;
        std::string problem;
        ASSERT_TRUE(reader.Read(
            path, [&](const LogRecord& record, bool repeat) { records.push_back(record), repeats.push_back(repeat); },
            error, problem))
            << problem;
        ASSERT_EQ(records.size(), whole.records.size()) << path;
        for (std::size_t i = 0; i < records.size(); ++i) {
            EXPECT_TRUE(records[i].SameContent(whole.records[i])) << path << " record " << i + 1;
            EXPECT_EQ(records[i].endOffset, whole.records[i].endOffset) << path << " record " << i + 1;
            EXPECT_EQ(repeats[i], IsRepeat(whole.records, i)) << path << " record " << i + 1;
        }
        ASSERT_EQ(error.has_value(), whole.error.has_value()) << path;
        if (error) {
            EXPECT_EQ(error->message, whole.error->message);
        }
    }
}

TEST_F(LogFileReading, SaysWhyAFileCannotBeRead) {
    CLogFileReader reader(16, kWidePass.size());
    const struct {
        std::string path, reason;
        int recordsBefore;
    } cases[] = {
        {Folder(), "is a folder, not a log file", 0},
        {Folder() + "/missing.csv", "cannot read the file", 0},
        {Write("large.csv", kWidePass + kNarrowFail),  // the second record is the larger
         "a record of " + std::to_string(kWidePass.size()) + " bytes or more is too large for a test log", 1},
    };
    for (const auto& c : cases) {
        std::optional<ReadError> error;
        std::string problem;
        int records = 0;
        EXPECT_FALSE(reader.Read(c.path, [&](const LogRecord&, bool) { ++records; }, error, problem)) << c.path;
        EXPECT_EQ(problem, c.reason) << c.path;
        EXPECT_EQ(records, c.recordsBefore) << c.path;
    }
}

}  // namespace
}  // namespace testlog::test
