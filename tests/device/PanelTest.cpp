// The panel tests as the calibration tool meets them: what each panel fault does to the
// results it judges, tests that never send their done event, and a controller that is
// unplugged halfway through a test.
#include <array>
#include <mutex>
#include <optional>
#include <ostream>

#include "device/Reports.h"
#include "tests/device/LibraryFixture.h"

namespace devicetest {
namespace {

using namespace device;
using sim::PanelFaultKind;
using sim::PanelTest;

// Records and done events of both tests, as the library's thread delivers them.
struct Heard {
    // records[0] and done[0] belong to the short test, records[1] and done[1] to the mutual test.
    // Both are written on the library's thread under the mutex.
    std::mutex mutex;
    std::vector<std::array<uint8_t, kReportSize>> records[2];  // short, mutual
    int done[2] = {};
};

// One function serves both record registrations. It sorts by the report code: the mutual result
// code goes to list 1 and any other code to list 0.
void OnRecord(void* context, void*, const uint8_t* report) {
    auto* heard = static_cast<Heard*>(context);
    std::lock_guard<std::mutex> lock(heard->mutex);
    auto& list = heard->records[report[kReportCodeByte] == kMutualResultCode ? 1 : 0];
    list.emplace_back();
    std::copy(report, report + kReportSize, list.back().begin());
}

// The template argument picks the counter, so each done registration gets its own function pointer
// while sharing the one context.
template <int test>
void OnDone(void* context, void*, const uint8_t*) {
    auto* heard = static_cast<Heard*>(context);
    std::lock_guard<std::mutex> lock(heard->mutex);
    ++heard->done[test];
}

// A failed ASSERT returns only from Listen, so the calling test goes on; the failure is still
// recorded.
void Listen(DeviceHandle handle, Heard& heard) {
    ASSERT_NE(DevRegisterShortCallback(handle, &heard, OnRecord), 0u);
    ASSERT_NE(DevRegisterShortDoneCallback(handle, &heard, OnDone<0>), 0u);
    ASSERT_NE(DevRegisterMutualCallback(handle, &heard, OnRecord), 0u);
    ASSERT_NE(DevRegisterMutualDoneCallback(handle, &heard, OnDone<1>), 0u);
}

// Sign-extends the little-endian word through int16_t, so the 0x8000 flag reads as a negative int.
int Word(const std::array<uint8_t, kReportSize>& r, size_t at) { return static_cast<int16_t>(r[at] | r[at + 1] << 8); }

// The limits the tool derives from the controller's parameter words.
struct Limits {
    // low/high bound channel cells, deviation is the per-cell deviation threshold, rowSum caps a
    // row's deviation sum, strayLow/strayHigh bound strays, and spread caps the stray range.
    int low, high, deviation, rowSum, strayLow, strayHigh, spread;
};

// Only the high byte of each parameter word is used.
Limits ReadLimits(DeviceHandle handle, bool wide) {
    auto high = [handle](uint16_t index) {
        uint16_t word = 0;
        EXPECT_EQ(DevGetParameter(handle, index, &word), 1);
        return word >> 8;
    };
    int channel = high(0xC2), stray = high(0xC3), rowSum = high(0x8B), spread = high(0xB6);
    // The caps keep the band at least 116..140 wide. A channel byte of 10 gives low 40, high 215
    // and deviation 20; a stray byte of 20 gives 60..195. Only wide panels (more columns than
    // rows) use a nonzero spread word; all others fall back to rowSum.
    return {std::min(4 * channel, 116), std::max(255 - 4 * channel, 140), 2 * channel, rowSum,
            std::min(3 * stray, 116),   std::max(255 - 3 * stray, 140),   wide && spread ? spread : rowSum};
}

// What the tool concludes from one short test and one mutual test.
struct Judged {
    int shortRecords = 99;  // a 36 x 64 and a 64 x 36 panel both have 99 neighbour pairs
    int shortFailures = 0;  // judged pairs at or below 2500
    int outOfBand = 0;      // channel cells outside the value band
    int deviationRows = 0;  // rows whose deviation sum exceeds the row-sum limit
    int strayRows = 0;      // IC strays outside their band
    bool spread = false;    // the IC stray spread reached its limit
    // The defaulted equality lets EXPECT_EQ compare a whole verdict, and operator<< below lets a
    // mismatch print each count.
    bool operator==(const Judged&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Judged& j) {
    return out << "{records " << j.shortRecords << ", short " << j.shortFailures << ", out of band " << j.outOfBand
               << ", deviation rows " << j.deviationRows << ", stray rows " << j.strayRows << ", spread "
               << j.spread << "}";
}

// Every row but the last is analysed; cells no record reported stay 0.
Judged Judge(Heard& heard, int rows, int columns, const Limits& limits) {
    Judged judged;
    // Counts the records that actually arrived, so a test that sends none shows 0 instead of the
    // default 99.
    judged.shortRecords = static_cast<int>(heard.records[0].size());
    for (const auto& r : heard.records[0]) {
        bool flagged = (Word(r, kResultFirstIndexOffset) | Word(r, kResultSecondIndexOffset)) & 0x8000;
        // Flagged pairs are never judged. A value of 2500 counts as a failure and 2501 does not.
        if (!flagged && Word(r, kResultValueOffset) <= 2500) ++judged.shortFailures;
    }
    // Two extra columns hold the strays. Cells with no record stay 0, which falls below any low
    // limit of at least 0 + 1.
    std::vector<std::vector<int>> grid(rows, std::vector<int>(columns + 2, 0));
    for (const auto& r : heard.records[1]) {
        // Only the low byte of each index is used, and a record that falls outside the grid is
        // dropped instead of written.
        int column = Word(r, kResultFirstIndexOffset) & 0xFF, row = Word(r, kResultSecondIndexOffset) & 0xFF;
        if (row < rows && column < columns + 2) grid[row][column] = Word(r, kResultValueOffset);
    }
    int maxStray = -1000, minStray = 1000;
    // row + 1 < rows stops before the last row, so a fault there never counts.
    for (int row = 0; row + 1 < rows; ++row) {
        const std::vector<int>& values = grid[row];
        int sum = 0, deviations = 0;
        for (int c = 0; c < columns; ++c) {
            judged.outOfBand += values[c] < limits.low || values[c] > limits.high;
            sum += values[c];
        }
        for (int c = 0; c < columns; ++c)
            if (int d = std::abs(values[c] - sum / columns); d > limits.deviation) deviations += d;
        judged.deviationRows += deviations > limits.rowSum;
        // Only the second stray column, at index columns + 1, is judged.
        int stray = values[columns + 1];
        judged.strayRows += stray < limits.strayLow || stray > limits.strayHigh;
        maxStray = std::max(maxStray, stray);
        minStray = std::min(minStray, stray);
    }
    // The range is taken over the analysed rows only. Reaching the limit is enough to set spread.
    judged.spread = maxStray - minStray >= limits.spread;
    return judged;
}

// One short and one mutual test, started as the tool starts them, on a fresh controller
// found the way the tool finds it.
Judged RunBothTests(const sim::ControllerSpec& spec, const std::vector<int64_t>& fault) {
    // Each call builds its own bus and simulator, so one case's fault never reaches the next. The
    // destructor detaches the transport on return.
    CBench bench(spec);
    if (!fault.empty()) {
        // PanelFault takes controller 0 first, then the fault's kind and its arguments.
        std::vector<int64_t> args{0};
        args.insert(args.end(), fault.begin(), fault.end());
        EXPECT_EQ(bench.Control(sim::Control::PanelFault, args).result, 1);
    }
    HidDeviceRecord record{};
    // The last collection offered wins, as in the calibration tool.
    EnumerateHidDevices(&record, KeepLastCollection);
    DeviceHandle handle = OpenHIDDevice(record);
    EXPECT_NE(handle, 0u);
    Heard heard;
    Listen(handle, heard);
    int8_t rows = 0, columns = 0;
    EXPECT_EQ(DevQueryMutualChannelCount(handle, &rows, &columns), 1);
    EXPECT_EQ(DevStartShortTest(handle, 1, 2500, 2500, 0, 0), 1);
    EXPECT_EQ(DevStartMutualTest(handle, 1, 0, 0), 1);
    ctlbridge::WaitForCallbacks();
    EXPECT_EQ(heard.done[0], 1);
    EXPECT_EQ(heard.done[1], 1);
    // wide is columns > rows, as reported by the mutual channel query.
    return Judge(heard, rows, columns, ReadLimits(handle, columns > rows));
}

// The reading is appended only when one is given, so the fault has three arguments, or four with a
// reading.
std::vector<int64_t> Fault(PanelFaultKind kind, int a = 0, int b = 0, std::optional<int> reading = {}) {
    std::vector<int64_t> fault{static_cast<int64_t>(kind), a, b};
    if (reading) fault.push_back(*reading);
    return fault;
}

// Worked counts: an open column leaves one cell out of band in each of the 35 analysed rows, and
// an open row puts all 64 of its cells out of band. Row 36 is the last row, so a cell there is
// never judged.
TEST(PanelFaults, EachShowsInWhatTheCalibrationToolJudges) {
    using K = PanelFaultKind;
    struct Case {
        const char* what;
        std::vector<int64_t> fault;  // none: a healthy panel
        Judged expected;
        int rows = 36, columns = 64;
    } cases[] = {
        {"healthy", {}, {}},
        {"healthy, tall", {}, {}, 64, 36},
        {"shorted pair", Fault(K::Pair, 6), {.shortFailures = 1}},
        {"pair at the limit", Fault(K::Pair, 6, 0, 2500), {.shortFailures = 1}},
        {"pair just above the limit", Fault(K::Pair, 6, 0, 2501), {}},
        {"low pair that is no neighbour", Fault(K::Pair, 64, 0, 100), {}},
        {"no short records", Fault(K::NoShortRecords), {.shortRecords = 0}},
        // One cell far from its row's average also lifts the row's deviation sum.
        {"cell above the band", Fault(K::Cell, 4, 8), {.outOfBand = 1, .deviationRows = 1}},
        {"cell at the top of the band", Fault(K::Cell, 4, 8, 215), {.deviationRows = 1}},
        {"cell just above the band", Fault(K::Cell, 4, 8, 216), {.outOfBand = 1, .deviationRows = 1}},
        {"cell just below the band", Fault(K::Cell, 4, 8, 39), {.outOfBand = 1, .deviationRows = 1}},
        {"cell that deviates within the row-sum limit", Fault(K::Cell, 4, 8, 160), {}},
        {"cell on the last row, which is not analysed", Fault(K::Cell, 36, 8), {}},
        {"open row", Fault(K::OpenRow, 5), {.outOfBand = 64}},
        {"open column", Fault(K::OpenColumn, 10), {.outOfBand = 35, .deviationRows = 35}},
        {"noisy row", Fault(K::NoisyRow, 3), {.deviationRows = 1}},
        {"IC stray out of band", Fault(K::StrayOutOfBand, 3), {.strayRows = 1, .spread = true}},
        {"IC stray spread", Fault(K::StraySpread, 5), {.spread = true}},
        {"IC stray spread, tall", Fault(K::StraySpread, 5), {.spread = true}, 64, 36},
        {"missing cells", Fault(K::MissingCells, 10), {.outOfBand = 10, .deviationRows = 1}},
    };
    // Rows and columns go into the spec, so the tall cases build a 64-row, 36-column panel.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim::ControllerSpec spec;
        spec.rows = c.rows;
        spec.columns = c.columns;
        EXPECT_EQ(RunBothTests(spec, c.fault), c.expected);
    }
}

// Panel faults count from 1 as the calibration log does and land where the log shows
// them; what lies outside the panel is refused with its size and sets nothing.
TEST(PanelFaults, CountFromOneAsTheLogAndRefuseWhatLiesOutside) {
    using K = PanelFaultKind;
    struct Case {
        int columns, rows;
        sim::PanelFault fault;
        const char* text;  // what was set, or why not
        bool set;
    } cases[] = {
        {64, 36, {K::Pair, 1}, "pair Tx,1,Tx,2 reads 180", true},
        {64, 36, {K::Pair, 99, 0, 2600}, "pair Tx,99,Tx,100 reads 2600", true},
        {64, 36, {K::Pair, 100}, "pair 100 is outside the panel: the panel has 64 columns and 36 rows, pairs 1 to 99", false},
        {64, 36, {K::Pair, 0}, "pair 0 is outside the panel", false},
        {64, 36, {K::Cell, 36, 64}, "cell Rx[36] Tx[64] reads 250", true},
        {36, 64, {K::Cell, 4, 8}, "cell Tx[04] Rx[08] reads 250", true},
        {36, 64, {K::Cell, 65, 8}, "row 65 is outside the panel: the panel has 36 columns and 64 rows, rows 1 to 64", false},
        {36, 64, {K::Cell, 4, 37}, "column 37 is outside the panel: the panel has 36 columns and 64 rows, columns 1 to 36", false},
        {64, 36, {K::OpenColumn, 65}, "column 65 is outside the panel", false},
        {64, 36, {K::NoisyRow, 37}, "row 37 is outside the panel", false},
        {64, 36, {K::StrayOutOfBand, 1}, "the IC stray of row Rx[01] reads 230", true},
        {64, 36, {K::MissingCells, 2376}, "the mutual test leaves out its first 2376 results", true},
        {64, 36, {K::MissingCells, 2377}, "the mutual test has no 2377 results to leave out: the panel has 64 columns "
                                         "and 36 rows, 2376 results with the strays", false},
        {64, 36, {K::NoisyRow, 3, 0, 100}, "only a pair and a cell take a reading", false},
        {64, 36, {K::RefuseMutual, 2}, "the next 2 starts of the mutual test are refused", true},
        {64, 36, {K::SlowShort, 60000}, "the short test's results and its end come 60000 ms apart", true},
        {64, 36, {K::SlowMutual, 60001}, "results come 1 to 60000 ms apart, not 60001", false},
        {64, 36, {K::SlowMutual, 0}, "results come 1 to 60000 ms apart, not 0", false},
    };
    for (const Case& c : cases) {
        sim::CPanel panel(c.rows, c.columns);
        std::string text;
        // rfind(text, 0) == 0 checks that AddFault's text begins with the expected text. A refused
        // fault must leave the panel with no faults ("none").
        EXPECT_EQ(panel.AddFault(c.fault, text), c.set) << c.text;
        EXPECT_EQ(text.rfind(c.text, 0), 0u) << text;
        if (!c.set) EXPECT_EQ(panel.FaultText(), "none") << c.text;
    }

    // Pair 5 is the log's "Tx,5,Tx,6"; cell (4, 8) its row 04, column 08: indexes 3 and 7 from 0.
    sim::CPanel panel;
    std::string text;
    ASSERT_TRUE(panel.AddFault({K::Pair, 5}, text));
    ASSERT_TRUE(panel.AddFault({K::Cell, 4, 8}, text));
    EXPECT_EQ(panel.FaultText(), "pair=5:180 cell=4:8:250");
    std::vector<std::pair<int, int>> faulty;
    // Runs both tests on the panel and collects the positions of results holding the fault
    // readings 180 and 250, first from the short test and then from the mutual test.
    for (PanelTest test : {PanelTest::Short, PanelTest::Mutual}) {
        const std::optional<sim::PanelRun> run = panel.Run(test);  // kept: the loop reads into it
        for (const sim::PanelResult& result : run->results)
            if (result.value == 180 || result.value == 250) faulty.push_back({result.first, result.second});
    }
    EXPECT_EQ(faulty, (std::vector<std::pair<int, int>>{{4, 5}, {7, 3}}));
}

class PanelCourseTest : public LibraryTest {
protected:
    // Counts every device-change message, not only removal notices.
    int Notices() {
        int notices = 0;
        for (const auto& r : window.received) notices += r.message == platform::kDeviceChangeMessage;
        return notices;
    }
};

// The same start arguments that RunBothTests passes.
int StartShort(DeviceHandle handle) { return DevStartShortTest(handle, 1, 2500, 2500, 0, 0); }
int StartMutual(DeviceHandle handle) { return DevStartMutualTest(handle, 1, 0, 0); }

TEST_F(PanelCourseTest, TestsWithoutTheirDoneEventSendTheirRecordsAndNothingMoreHoweverLongTheToolWaits) {
    DeviceHandle handle = Discover();
    Heard heard;
    Listen(handle, heard);
    // The count 2 leaves out the done event of the next two mutual tests only.
    ASSERT_EQ(Control(sim::Control::PanelFault, {0, static_cast<int>(PanelFaultKind::NoDoneMutual), 2, 0}).result, 1);
    for (size_t attempt = 1; attempt <= 3; ++attempt) {
        SCOPED_TRACE(attempt);
        ASSERT_EQ(StartMutual(handle), 1);
        Settle();
        Advance(10 * 60 * 1000);
        Settle();
        // Records add up across attempts: 2376 per run, even when no done event follows.
        EXPECT_EQ(heard.records[1].size(), attempt * 36 * 66);
        EXPECT_EQ(heard.done[1], attempt == 3 ? 1 : 0) << "two tests left out, the third ends";
    }
    ASSERT_EQ(StartShort(handle), 1);
    Settle();
    EXPECT_EQ(heard.done[0], 1) << "the short test is not affected";
}

// A slow test sends each result, and its end, at its own time on the process clock; a
// controller that leaves meanwhile sends nothing more.
TEST_F(PanelCourseTest, SlowTestSendsEachResultAtItsTimeUntilTheControllerLeaves) {
    struct Case {
        const char* what;
        PanelFaultKind kind;
        int (*start)(DeviceHandle);
        int test;
        size_t records;
    } cases[] = {
        {"short", PanelFaultKind::SlowShort, StartShort, 0, 99},
        {"mutual", PanelFaultKind::SlowMutual, StartMutual, 1, 36 * 66},
    };
    // Results come 250 ms apart on the process clock.
    constexpr int kSpacing = 250;
    using Got = std::pair<size_t, int>;  // records and done events heard
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DeviceHandle handle = Discover();
        ASSERT_NE(handle, 0u);
        Heard heard;
        Listen(handle, heard);
        ASSERT_EQ(Control(sim::Control::PanelFault, {0, static_cast<int>(c.kind), kSpacing, 0}).result, 1);
        // Runs the backend for the given time, settles, then reads under the lock, because the
        // counts are written on the library's thread.
        auto heardAfter = [&](uint64_t ms) {
            backend.RunFor(ms);
            Settle();
            std::lock_guard<std::mutex> lock(heard.mutex);
            return Got(heard.records[c.test].size(), heard.done[c.test]);
        };
        ASSERT_EQ(c.start(handle), 1);
        // Results arrive at 250, 500 and so on. For the short test the 99th comes at 24750 ms and
        // done at 25000 ms.
        EXPECT_EQ(heardAfter(kSpacing - 1), Got(0, 0));
        EXPECT_EQ(heardAfter(1), Got(1, 0));
        EXPECT_EQ(heardAfter(kSpacing * (c.records - 1)), Got(c.records, 0));
        EXPECT_EQ(heardAfter(kSpacing), Got(c.records, 1));

        ASSERT_EQ(c.start(handle), 1);
        // done stays at 1, from the first run; the second run has sent 10 results by 2500 ms.
        EXPECT_EQ(heardAfter(kSpacing * 10), Got(c.records + 10, 1));
        Control(sim::Control::Unplug, {0});
        // Waiting out the whole run after the unplug adds nothing.
        EXPECT_EQ(heardAfter(kSpacing * (c.records + 10)), Got(c.records + 10, 1));
        Control(sim::Control::Plug, {0});
        // Plug and Clear restore the controller and remove the slow fault before the next case
        // discovers it again.
        Control(sim::Control::Clear);
        EXPECT_EQ(CloseHIDDevice(handle), 1);
    }
}

// The fault unplugs the controller midway through a run: 99 / 2 = 49 short records or 1188 mutual
// records arrive, with no done event and exactly one removal notice. It is used up after one run.
TEST_F(PanelCourseTest, UnplugHalfwayDeliversHalfTheRecordsThenTheControllerIsGoneUntilPlugged) {
    struct Case {
        const char* what;
        PanelFaultKind kind;
        int (*start)(DeviceHandle);
        int test;
        size_t records;  // of a whole test
    } cases[] = {
        {"short", PanelFaultKind::UnplugMidShort, StartShort, 0, 99},
        {"mutual", PanelFaultKind::UnplugMidMutual, StartMutual, 1, 36 * 66},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        window.received.clear();
        DeviceHandle handle = Discover();
        ASSERT_NE(handle, 0u);
        uintptr_t registration = platform::RegisterHandleNotice(&window, handle);
        Heard heard;
        Listen(handle, heard);
        ASSERT_EQ(Control(sim::Control::PanelFault, {0, static_cast<int>(c.kind), 0, 0}).result, 1);
        EXPECT_EQ(c.start(handle), 1) << "the controller took the start before it went";
        Settle();
        Advance(10 * 60 * 1000);
        Settle();
        EXPECT_EQ(heard.records[c.test].size(), c.records / 2);
        EXPECT_EQ(heard.done[c.test], 0);
        EXPECT_EQ(Notices(), 1) << "one removal notice, as for an unplug";
        int8_t rows = 0, columns = 0;
        // Both the channel query and a new start fail on the old handle once the controller is
        // gone.
        EXPECT_EQ(DevQueryChannelCount(handle, &rows, &columns), 0);
        EXPECT_EQ(c.start(handle), 0);
        EXPECT_EQ(Discover(), 0u) << "not back on its own";
        // The simulator's status text must report the controller as unplugged.
        EXPECT_NE(Control(sim::Control::Status, {0}).Text().find("plugged: no\n"), std::string::npos);
        EXPECT_EQ(CloseHIDDevice(handle), 1);
        platform::UnregisterHandleNotice(registration);

        Control(sim::Control::Plug, {0});
        DeviceHandle again = Discover();
        ASSERT_NE(again, 0u);
        Heard after;
        Listen(again, after);
        // The restarted test sends the whole test's records and its done event, because the unplug
        // fault was used up.
        ASSERT_EQ(c.start(again), 1);
        Settle();
        EXPECT_EQ(after.done[c.test], 1) << "the unplug was used up";
        EXPECT_EQ(after.records[c.test].size(), c.records);
        EXPECT_EQ(CloseHIDDevice(again), 1);
    }
}

}  // namespace
}  // namespace devicetest
