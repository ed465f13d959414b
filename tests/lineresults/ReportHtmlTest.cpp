// The report page: names from the logs cannot inject markup, and the page fetches nothing.
#include <gtest/gtest.h>

#include <regex>

#include "tools/lineresults/ReportHtml.h"
#include "tools/lineresults/SvgCharts.h"

namespace lineresults {
namespace {

ReportData HostileData() {
    ReportData data;
    data.filter.stations = {"<script>alert(1)</script>"};
    data.source = "results.sqlite";
    data.runs = 3;
    data.passed = 1;
    data.byStation = {{"<script>alert(1)</script>", 3, 1}};
    data.byModel = {{"R&D \"<img src=x>\"", 3, 1}};
    data.byDay = {{"2026-12-01", 3, 1}};
    CauseRow cause;
    cause.cause = Cause::Test2Cell;
    cause.mainRuns = cause.showingRuns = 2;
    cause.details = {{"<b onmouseover='x'>", 2}};
    data.causes = {cause};
    HeatLayout layout;
    layout.name = "2 Tx x 1 Rx";
    layout.shape = {true, 2, 1};
    layout.runs = 3;
    layout.cells = {{3, 2, 128, 1.5}, {3, 0, 130, 0}};
    data.layouts = {layout};
    data.icStray = {{"2026-12-01 08", 3, 120.5, 118.25, 123}};
    return data;
}

TEST(ReportHtml, NamesAreEscapedAndNothingIsFetched) {
    const std::string page = RenderReport(HostileData());
    for (const char* injected : {"<script", "<img", "<b ", " src=\"", " href=\"", "url(", "@import"})
        EXPECT_EQ(page.find(injected), std::string::npos) << injected;
    for (const char* escaped : {"&lt;script&gt;alert(1)&lt;/script&gt;", "R&amp;D &quot;&lt;img src=x&gt;&quot;",
                                "&lt;b onmouseover=&#39;x&#39;&gt; (2)"})
        EXPECT_NE(page.find(escaped), std::string::npos) << escaped;
    EXPECT_NE(page.find("Content-Security-Policy"), std::string::npos);
    EXPECT_NE(page.find("yield 33.3 % &middot; 3 runs, 1 PASS, 2 FAIL"), std::string::npos);
    // The cell that failed in two of three runs is the failure map's darkest.
    EXPECT_NE(page.find("Rx[01] Tx[01]: 66.67 % out of range, mean 128.0, standard deviation 1.50 (3 runs)"), std::string::npos);
}

TEST(ReportHtml, EmptyDatabaseGivesAPageThatSaysSo) {
    const std::string page = RenderReport(ReportData{});
    EXPECT_NE(page.find("0 runs, 0 PASS, 0 FAIL"), std::string::npos);
    EXPECT_NE(page.find("no failed runs"), std::string::npos);
    EXPECT_NE(page.find("no runs with a Test2 matrix"), std::string::npos);
    EXPECT_NE(page.find("no runs with an IC stray"), std::string::npos);
}

// A bar is as long as the share of runs that passed, whatever the yield's text shows.
TEST(ReportHtml, YieldBarIsAsLongAsTheShareThatPassed) {
    const struct {
        int64_t runs, passed;
        double width;  // of the bar's 360 pixels
    } rows[] = {{3, 3, 360}, {3, 2, 240}, {8, 1, 45}, {2000, 1999, 359.82}, {4, 0, 0}};
    std::vector<YieldRow> yields;
    for (const auto& row : rows) yields.push_back({"day " + std::to_string(yields.size()), row.runs, row.passed});
    const std::string svg = YieldBars(yields);
    // The bar of a row is the rectangle that carries the row's title.
    const std::regex bar("<rect([^>]*)><title>");
    const std::regex width("width=\"([0-9.]+)\"");
    std::vector<double> widths;
    for (std::sregex_iterator it(svg.begin(), svg.end(), bar), end; it != end; ++it) {
        const std::string attributes = (*it)[1];
        std::smatch found;
        ASSERT_TRUE(std::regex_search(attributes, found, width)) << attributes;
        widths.push_back(std::stod(found[1]));
    }
    ASSERT_EQ(widths.size(), std::size(rows)) << svg;
    for (std::size_t i = 0; i < widths.size(); ++i)
        EXPECT_NEAR(widths[i], rows[i].width, 0.5) << rows[i].passed << " of " << rows[i].runs;
}

// The mean map is centred on the median mean with at least twice the channel tolerance on
// either side: a healthy batch's noise stays pale, one drifted cell is strong.
TEST(ReportHtml, MeanMapKeepsNoisePaleAndShowsADriftedCell) {
    HeatLayout layout;
    layout.shape = {true, 4, 2};
    layout.runs = 10;
    for (double mean : {124.0, 128.0, 132.0, 127.0, 129.0, 126.0, 130.0, 128.0}) layout.cells.push_back({10, 0, mean, 2});
    auto cellFills = [](const std::string& svg) {
        std::vector<int> lightest;  // each cell's darkest colour channel
        const std::regex cell("fill=\"#([0-9a-f]{2})([0-9a-f]{2})([0-9a-f]{2})\"><title>");
        for (std::sregex_iterator it(svg.begin(), svg.end(), cell), end; it != end; ++it)
            lightest.push_back(std::min({std::stoi((*it)[1], nullptr, 16), std::stoi((*it)[2], nullptr, 16),
                                         std::stoi((*it)[3], nullptr, 16)}));
        return lightest;
    };
    const std::string quiet = HeatMap(layout, HeatQuantity::Mean);
    EXPECT_NE(quiet.find(">108.0<"), std::string::npos);
    EXPECT_NE(quiet.find(">148.0<"), std::string::npos);
    const std::vector<int> quietFills = cellFills(quiet);
    ASSERT_EQ(quietFills.size(), 8u);
    for (int channel : quietFills) EXPECT_GE(channel, 0xb0);

    layout.cells[5].mean = 250;
    const std::vector<int> drifted = cellFills(HeatMap(layout, HeatQuantity::Mean));
    ASSERT_EQ(drifted.size(), 8u);
    for (std::size_t i = 0; i < drifted.size(); ++i)
        if (i == 5) EXPECT_LT(drifted[i], 0x40);
        else EXPECT_GE(drifted[i], 0xb0) << "cell " << i;
}

}  // namespace
}  // namespace lineresults
