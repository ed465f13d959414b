// What the page shows while it works: the erase bar and its text at each device step,
// the download bar and its percentage before every record, and the status line's count
// of the attempts left. Watched at the moment the page calls the controller.
#include <vector>

#include "EngineFixture.h"
#include "WatchedTransport.h"

namespace enginetest {
namespace {

using device::Ordinal;

struct Seen {
    std::string step;
    int position;
    std::string text;
    bool operator==(const Seen&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Seen& s) {
    return out << s.step << " @" << s.position << " '" << s.text << "'";
}

std::string Percent(int value) { return " " + std::to_string(value) + " %"; }

class ProgressTextTest : public EngineTest {
protected:
    // Before each listed operation: the erase bar and its text; before every record and
    // the checksum check: the download bar and its text.
    void WatchProgress() {
        WatchRequests(bus, [this](const sim::Request& request) {
            if (!page) return;
            const auto op = static_cast<Ordinal>(request.ordinal);
            const char* name = op == Ordinal::DevIAPInvalidAppInfo   ? "invalidate"
                               : op == Ordinal::DevMCUReset          ? "reset"
                               : op == Ordinal::DevIAPQueryReady     ? "ready"
                               : op == Ordinal::DevIAPEraseFirmware  ? "erase"
                               : op == Ordinal::DevIAPDownloadBlock  ? "record"
                               : op == Ordinal::DevIAPCheckCRC       ? "check"
                                                                     : nullptr;
            if (!name) return;
            erase.push_back({name, page->Control(kEraseProgress)->position, page->texts.erasePercent});
            if (op == Ordinal::DevIAPDownloadBlock || op == Ordinal::DevIAPCheckCRC)
                download.push_back({name, page->Control(kDownloadProgress)->position, page->texts.downloadPercent});
        });
    }

    std::vector<Seen> erase, download;
};

// The download bar and text a part of `count` records shows before each of its records:
// the part starts at position 0 with the text it found; after record i, i + 1 and
// (i + 1) x 100 / count.
void ExpectPart(std::vector<Seen>& expected, int count, std::string& text) {
    for (int i = 0; i < count; ++i) {
        expected.push_back({"record", i, text});
        text = Percent((i + 1) * 100 / count);
    }
}

TEST_F(ProgressTextTest, EraseBarAndDownloadPercentOfABlockImage) {
    sim::ControllerSpec spec;
    spec.family = 6210;
    bus.AddController(spec);
    PlaceImage("samples/sample-6210.621p", "chips.621p");  // 64 main records, sections of 4, 2, 1, 1
    WriteSettings("TargetFirmware1=chips.621p\r\nRun8840HWCal=0\r\n");
    WatchProgress();
    Start();
    backend.RunUntil([&] { return page->run.downloadDone == 1; }, kRunLimitMs);

    ASSERT_GE(erase.size(), 6u);
    const std::vector<Seen> steps = {erase.begin(), erase.begin() + 5};
    EXPECT_EQ(steps, (std::vector<Seen>{{"invalidate", 0, Percent(0)},
                                        {"reset", 3, Percent(25)},
                                        {"ready", 4, Percent(50)},
                                        {"erase", 5, Percent(75)},
                                        {"record", 6, Percent(100)}}));
    EXPECT_EQ(erase.back(), (Seen{"reset", 6, Percent(100)}));

    std::vector<Seen> expected;
    std::string text = Percent(0);
    for (int count : {64, 4, 2, 1, 1}) ExpectPart(expected, count, text);
    expected.push_back({"check", 1, Percent(100)});
    EXPECT_EQ(download, expected);
}

TEST_F(ProgressTextTest, DownloadPercentOfADirectoryImage) {
    sim::ControllerSpec spec;
    spec.family = 3400;
    bus.AddController(spec);
    PlaceImage("samples/sample-3400.34p", "panel.34p");  // 64 main records, sections of 2, 3, 1
    WriteSettings("TargetFirmware1=panel.34p\r\n");
    WatchProgress();
    Start();
    backend.RunUntil([&] { return page->run.downloadDone == 1; }, kRunLimitMs);

    std::vector<Seen> expected;
    std::string text = Percent(0);
    ExpectPart(expected, 64, text);
    // Each section sets the bar to its number and the text to its share of the sections
    // before its records go.
    const int sections[] = {2, 3, 1};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < sections[j]; ++i) expected.push_back({"record", j, Percent((j + 1) * 100 / 3)});
    expected.push_back({"check", 2, Percent(100)});
    EXPECT_EQ(download, expected);
}

struct RetryCount {
    const char* name;
    const char* settings;
    int failures;
    std::vector<std::string> statuses;  // after each failure
};

class RetryStatusTest : public EngineTest, public ::testing::WithParamInterface<RetryCount> {};

TEST_P(RetryStatusTest, StatusLineCountsTheAttemptsLeft) {
    const RetryCount& c = GetParam();
    bus.AddController(OlderR3503());
    PlacePresetImage();
    WriteSettings(c.settings);
    Fault("DevIAPQueryReady", c.failures);
    Start();

    // The status line after each delivered message; a failure's text stands until the
    // waits overwrite it.
    std::vector<std::string> statuses;
    auto note = [&] {
        const std::string& status = page->texts.statusLine;
        if (status.starts_with("Update Error") || status.starts_with("Firmware update FAIL"))
            if (statuses.empty() || statuses.back() != status) statuses.push_back(status);
        return statuses.size() == c.statuses.size();
    };
    backend.RunUntil(
        [&] {
            ctlbridge::WaitForCallbacks();
            return note();
        },
        kRunLimitMs);
    note();  // the final failure's text, set with the quit request
    EXPECT_EQ(statuses, c.statuses);
    EXPECT_TRUE(Prompts().empty()) << "no box under AutoRun, also not for the final failure";
}

INSTANTIATE_TEST_SUITE_P(
    Retry, RetryStatusTest,
    ::testing::Values(
        RetryCount{"TwoRetriesThenFinal", "RetryCnt=2\r\n", 3,
                   {"Update Error, Wait Retry (1)!", "Update Error, Wait Retry (0)!",
                    "Firmware update FAIL! Please try again!"}},
        RetryCount{"LoopCountsCycles", "LoopTest=1\r\nRetryCnt=3\r\n", 1,
                   {"Update Error, Wait Retry (Loop-0)!", "Update Error, Wait Retry (Loop-1)!"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace enginetest
