/*
 * Keeps a simulated touch panel's size and its faults, and turns them into the records of the
 * short and mutual tests. AddFault checks a fault with InsidePanel, stores it in the fault maps,
 * the row lists or the per-test Course, and reports it through Describe. FaultText lists what is
 * set, and ClearFaults drops all of it but keeps the size. Run uses up one-shot course faults and
 * asks ShortResults or MutualResults for values, which mix the stored faults with the fixed Noise
 * pattern so that repeated runs agree. Fault numbers arrive counted from 1 and are stored counted
 * from 0.
 */
#include "simulator/Panel.h"

#include <algorithm>
#include <cstdio>

namespace sim {
namespace {

constexpr int16_t kShortValue = 9000;    // a healthy pair reads well above the 2500 limit
constexpr int16_t kShortedValue = 180;
constexpr int16_t kMutualValue = 128;    // inside 40..215, the band of the default tolerance
constexpr int16_t kOutOfBandValue = 250;
constexpr int16_t kOpenValue = 10;       // a broken line couples almost nothing
constexpr int16_t kSystemStray = 100;
constexpr int16_t kIcStray = 120;        // inside 60..195
// Still inside 60..195, but about 70 from the other rows: that reaches the spread limit
// of a wide panel (30) and of a tall one (the row-sum limit, 64).
constexpr int16_t kApartStray = 190;
constexpr int16_t kOutOfBandStray = 230;
// Set in the second index word of the one short-test pair whose channels are the last column and
// the first row.
constexpr uint16_t kFlag = 0x8000;

// "Rx[04]": a label of the calibration tool's log.
std::string Label(const char* axis, int number) {
    char text[24];
    std::snprintf(text, sizeof text, "%s[%02d]", axis, number);
    return text;
}

bool Has(const std::vector<int>& list, int value) { return std::find(list.begin(), list.end(), value) != list.end(); }

}  // namespace

bool CPanel::AddFault(const PanelFault& fault, std::string& text) {
    // Only these two kinds store a value; every other kind records a row, a column, a count or a
    // flag.
    bool takesReading = fault.kind == PanelFaultKind::Pair || fault.kind == PanelFaultKind::Cell;
    if (fault.reading && !takesReading) {
        text = "only a pair and a cell take a reading";
        return false;
    }
    // The reading check comes first, so a reading on a wrong kind is the reason given even when
    // its numbers are also out of range.
    if (!InsidePanel(fault, text)) return false;
    // Count-style kinds (refusals, missing cells, spacing) treat `a` as a number rather than a
    // position and use `count`, where a negative `a` becomes 0.
    const int index = fault.a - 1;  // counted from 0 inside the panel
    const int count = std::max(fault.a, 0);
    Course& shortCourse = courses[static_cast<int>(PanelTest::Short)];
    Course& mutualCourse = courses[static_cast<int>(PanelTest::Mutual)];
    int16_t reading = 0;
    switch (fault.kind) {
    // Pair 5 is stored under key 4 and reads 180 unless the fault gives a reading; `reading` keeps
    // the value for Describe, and a second fault on the same pair replaces the first.
    case PanelFaultKind::Pair: reading = pairs[index] = fault.reading.value_or(kShortedValue); break;
    case PanelFaultKind::Cell: reading = cells[{index, fault.b - 1}] = fault.reading.value_or(kOutOfBandValue); break;
    // The lists accept repeats; Has only asks whether a row is listed, so a repeat changes no
    // value but shows twice in FaultText.
    case PanelFaultKind::NoisyRow: noisyRows.push_back(index); break;
    case PanelFaultKind::StrayOutOfBand: strayRows.push_back(index); break;
    case PanelFaultKind::StraySpread: spreadRows.push_back(index); break;
    case PanelFaultKind::OpenRow: openRows.push_back(index); break;
    case PanelFaultKind::OpenColumn: openColumns.push_back(index); break;
    // Replaces any earlier count rather than adding to it, as the refusal, done-event and spacing
    // cases below do.
    case PanelFaultKind::MissingCells: missingCells = count; break;
    case PanelFaultKind::NoChannels: noChannels = true; break;
    case PanelFaultKind::NoShortRecords: noShortRecords = true; break;
    case PanelFaultKind::RefuseShort: shortCourse.refuse = count; break;
    case PanelFaultKind::RefuseMutual: mutualCourse.refuse = count; break;
    case PanelFaultKind::NoDoneShort: shortCourse.noDone = count; break;
    case PanelFaultKind::NoDoneMutual: mutualCourse.noDone = count; break;
    case PanelFaultKind::UnplugMidShort: shortCourse.unplugMid = true; break;
    case PanelFaultKind::UnplugMidMutual: mutualCourse.unplugMid = true; break;
    case PanelFaultKind::SlowShort: shortCourse.spacingMs = static_cast<uint32_t>(count); break;
    case PanelFaultKind::SlowMutual: mutualCourse.spacingMs = static_cast<uint32_t>(count); break;
    // Reached for a kind outside the enumeration, which InsidePanel lets through its default case.
    default:
        text = "no panel fault has kind " + std::to_string(static_cast<int>(fault.kind));
        return false;
    }
    text = Describe(fault, reading);
    return true;
}

std::string CPanel::RowLabel(int row) const { return Label(columns > rows ? "Rx" : "Tx", row); }

std::string CPanel::ColumnLabel(int column) const { return Label(columns > rows ? "Tx" : "Rx", column); }

std::string CPanel::SizeText() const {
    return "the panel has " + std::to_string(columns) + " columns and " + std::to_string(rows) + " rows";
}

bool CPanel::InsidePanel(const PanelFault& fault, std::string& text) const {
    // Fills `text` with the number and the valid range, e.g. "row 40 is outside the panel: the
    // panel has 64 columns and 36 rows, rows 1 to 36".
    auto within = [&](const char* what, int number, int last) {
        if (number >= 1 && number <= last) return true;
        text = std::string(what) + " " + std::to_string(number) + " is outside the panel: " + SizeText() + ", " +
               what + "s 1 to " + std::to_string(last);
        return false;
    };
    using K = PanelFaultKind;
    switch (fault.kind) {
    // A 64-column, 36-row panel has 100 channels and so 99 neighbouring pairs, numbered 1 to 99.
    case K::Pair: return within("pair", fault.a, columns + rows - 1);
    case K::Cell: return within("row", fault.a, rows) && within("column", fault.b, columns);
    case K::NoisyRow:
    case K::StrayOutOfBand:
    case K::StraySpread:
    case K::OpenRow: return within("row", fault.a, rows);
    case K::OpenColumn: return within("column", fault.a, columns);
    case K::MissingCells: {
        // Each row sends its channels, the system stray and the IC stray.
        const int results = rows * (columns + 2);
        // On the default panel that is 36 × 66 = 2376 results, and leaving out all of them is
        // allowed.
        if (fault.a <= results) return true;
        text = "the mutual test has no " + std::to_string(fault.a) + " results to leave out: " + SizeText() +
               ", " + std::to_string(results) + " results with the strays";
        return false;
    }
    case K::SlowShort:
    case K::SlowMutual:
        if (fault.a >= 1 && fault.a <= kLongestResultSpacingMs) return true;
        text = "results come 1 to " + std::to_string(kLongestResultSpacingMs) + " ms apart, not " +
               std::to_string(fault.a);
        return false;
    // Kinds without numbers pass here, and so does a kind outside the enumeration, which
    // AddFault's own switch then turns away.
    default: return true;
    }
}

std::string CPanel::Describe(const PanelFault& fault, int16_t reading) const {
    const std::string a = std::to_string(fault.a);
    const char* test = "short";
    using K = PanelFaultKind;
    switch (fault.kind) {
    // Uses the numbers as given, counted from 1: pair 5 reads "pair Tx,5,Tx,6 reads 180".
    case K::Pair: return "pair Tx," + a + ",Tx," + std::to_string(fault.a + 1) + " reads " + std::to_string(reading);
    case K::Cell: return "cell " + RowLabel(fault.a) + " " + ColumnLabel(fault.b) + " reads " + std::to_string(reading);
    case K::NoisyRow: return "row " + RowLabel(fault.a) + " is noisy: its mutual values swing 30 either side";
    case K::StrayOutOfBand: return "the IC stray of row " + RowLabel(fault.a) + " reads " + std::to_string(kOutOfBandStray);
    case K::StraySpread:
        return "the IC stray of row " + RowLabel(fault.a) + " reads " + std::to_string(kApartStray) +
               ", apart from the other rows";
    case K::OpenRow: return "row " + RowLabel(fault.a) + " is open: its mutual values read " + std::to_string(kOpenValue);
    case K::OpenColumn:
        return "column " + ColumnLabel(fault.a) + " is open: its mutual values read " + std::to_string(kOpenValue);
    case K::MissingCells: return "the mutual test leaves out its first " + a + " results";
    case K::NoChannels: return "the channel counts read 0";
    case K::NoShortRecords: return "the short test reports no records";
    // Each mutual case sets the test name and falls into its short case, which builds the sentence
    // for both.
    case K::RefuseMutual: test = "mutual"; [[fallthrough]];
    case K::RefuseShort: return "the next " + a + " starts of the " + test + " test are refused";
    case K::NoDoneMutual: test = "mutual"; [[fallthrough]];
    case K::NoDoneShort: return "the next " + a + " " + test + " tests send no done event";
    case K::UnplugMidMutual: test = "mutual"; [[fallthrough]];
    case K::UnplugMidShort: return "the next " + std::string(test) + " test unplugs the controller halfway through its records";
    case K::SlowMutual: test = "mutual"; [[fallthrough]];
    case K::SlowShort: return std::string("the ") + test + " test's results and its end come " + a + " ms apart";
    }
    return "";
}

// Rebuilding from `rows` and `columns` (not Rows() and Columns()) resets every fault member to its
// initializer, NoChannels included, while the size stays.
void CPanel::ClearFaults() { *this = CPanel(rows, columns); }

std::string CPanel::FaultText() const {
    std::string text;
    // Joins items with single spaces; the result is "none" when no fault is set.
    auto add = [&text](const std::string& item) { text += (text.empty() ? "" : " ") + item; };
    // Counted from 1, as the commands take them.
    auto list = [&add](const char* name, const std::vector<int>& values) {
        for (int v : values) add(std::string(name) + "=" + std::to_string(v + 1));
    };
    // Maps iterate in key order, so pairs come sorted by channel and cells by (row, column), e.g.
    // "pair=5:180 cell=4:8:250".
    for (const auto& [pair, reading] : pairs) add("pair=" + std::to_string(pair + 1) + ":" + std::to_string(reading));
    for (const auto& [cell, reading] : cells)
        add("cell=" + std::to_string(cell.first + 1) + ":" + std::to_string(cell.second + 1) + ":" +
            std::to_string(reading));
    list("noisy", noisyRows);
    list("stray", strayRows);
    list("spread", spreadRows);
    list("open-row", openRows);
    list("open-column", openColumns);
    if (missingCells) add("missing=" + std::to_string(missingCells));
    if (noShortRecords) add("noshort");
    // Indexed like `courses`, by PanelTest: Short is 0 and Mutual is 1.
    const char* names[] = {"short", "mutual"};
    for (int test = 0; test < 2; ++test) {
        const Course& course = courses[test];
        if (course.refuse) add(std::string("refuse-") + names[test] + "=" + std::to_string(course.refuse));
        if (course.noDone) add(std::string("nodone-") + names[test] + "=" + std::to_string(course.noDone));
        if (course.unplugMid) add(std::string("unplugmid-") + names[test]);
        if (course.spacingMs) add(std::string("slow-") + names[test] + "=" + std::to_string(course.spacingMs));
    }
    if (noChannels) add("nochannels");
    return text.empty() ? "none" : text;
}

std::optional<PanelRun> CPanel::Run(PanelTest test) {
    Course& course = courses[static_cast<int>(test)];
    // A refusal is used up before anything else is checked, so even a panel with no channels
    // consumes one.
    if (course.refuse > 0) {
        --course.refuse;
        return std::nullopt;
    }
    // NoChannels makes both counts 0, so every start is then refused.
    if (Rows() == 0 || Columns() == 0) return std::nullopt;
    PanelRun run;
    run.results = test == PanelTest::Short ? ShortResults() : MutualResults();
    // Copied on every run and never counted down, so a slow test stays slow until ClearFaults.
    run.spacingMs = course.spacingMs;
    if (course.unplugMid) {
        // The controller goes while it measures: half of the records have left it.
        course.unplugMid = false;
        // Integer halving: the 99 short records of the default panel become 49. An unplug takes
        // precedence and leaves a pending noDone count untouched.
        run.results.resize(run.results.size() / 2);
        run.done = false;
        run.unplugs = true;
    } else if (course.noDone > 0) {
        --course.noDone;
        run.done = false;
    }
    return run;
}

// A fixed pattern rather than random numbers, so every run of a test sees the same panel.
int16_t CPanel::Noise(int a, int b, int spread) const {
    // Unsigned arithmetic makes wrap-around defined; the negative `b` values -1 and -2 give the
    // two strays patterns of their own, apart from the cells.
    unsigned h = static_cast<unsigned>(a * 7919 + b * 104729 + 12345);
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    // h % (2·spread + 1) lies in 0..2·spread, so the result lies in -spread..spread; spread 4
    // gives -4 to 4.
    return static_cast<int16_t>(static_cast<int>(h % (2 * spread + 1)) - spread);
}

std::vector<PanelResult> CPanel::ShortResults() const {
    std::vector<PanelResult> results;
    // Only the pair records go; Run still sends the done event unless another fault removes it.
    if (noShortRecords) return results;
    int channels = Columns() + Rows();
    // Yields channels - 1 pairs, each channel with the next; indices below Columns() are columns,
    // the rest are rows.
    for (int c = 0; c + 1 < channels; ++c) {
        // The last column and the first row are not neighbours on the glass.
        uint16_t flag = c + 1 == Columns() ? kFlag : 0;
        auto pair = pairs.find(c);
        // Noise of -20..20 in steps of 40 spreads a healthy pair from 8200 to 9800.
        int16_t value = pair != pairs.end() ? pair->second : static_cast<int16_t>(kShortValue + 40 * Noise(c, 0, 20));
        // Indices go out counted from 0: pair 5 is the record (4, 5).
        results.push_back({static_cast<uint16_t>(c), static_cast<uint16_t>((c + 1) | flag), value});
    }
    return results;
}

int16_t CPanel::Mutual(int row, int column) const {
    // Precedence: an explicit cell reading, then an open row or column (10), then a noisy row,
    // then ordinary noise.
    if (auto cell = cells.find({row, column}); cell != cells.end()) return cell->second;
    if (Has(openRows, row) || Has(openColumns, column)) return kOpenValue;
    // Even columns read 98 and odd columns 158.
    if (Has(noisyRows, row)) return static_cast<int16_t>(kMutualValue + (column % 2 ? 30 : -30));
    // Ordinary cells read 124 to 132.
    return static_cast<int16_t>(kMutualValue + Noise(row, column, 4));
}

std::vector<PanelResult> CPanel::MutualResults() const {
    std::vector<PanelResult> results;
    for (int r = 0; r < Rows(); ++r) {
        for (int c = 0; c < Columns(); ++c)
            results.push_back({static_cast<uint16_t>(c), static_cast<uint16_t>(r), Mutual(r, c)});
        // Column index Columns() carries the row's system stray, 97 to 103.
        results.push_back({static_cast<uint16_t>(Columns()), static_cast<uint16_t>(r),
                           static_cast<int16_t>(kSystemStray + Noise(r, -1, 3))});
        // Column index Columns() + 1 carries the IC stray, 118 to 122 unless a fault replaces it.
        int16_t stray = static_cast<int16_t>(kIcStray + Noise(r, -2, 2));
        if (Has(spreadRows, r)) stray = kApartStray;
        // Checked after the spread fault, so a row listed for both reads 230.
        if (Has(strayRows, r)) stray = kOutOfBandStray;
        results.push_back({static_cast<uint16_t>(Columns() + 1), static_cast<uint16_t>(r), stray});
    }
    // Cells go missing from the start, where the analysed rows are.
    results.erase(results.begin(), results.begin() + std::min<size_t>(results.size(), missingCells));
    return results;
}

}  // namespace sim
