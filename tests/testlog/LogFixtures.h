#pragma once
// Small test logs as TervexHWCalibration writes them, one record each.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace testlog::test {

// Wide layout (4 channels, 3 reported rows, so 2 logged rows): a pass with one deviating
// value. Lines 1 to 16.
inline const std::string kWidePass =
    "Controller Model, R3503-66\r\n"
    "Controller Version, 03_T1\r\n"
    "\r\n"
    "Test1 Log,Pass\r\n"
    "Short, Tx,1,Tx,2,2500,,3630,PASS\r\n"
    "Short, Tx,2,Tx,3,2500,,3641,PASS\r\n"
    "\r\n"
    "Test2 Log,Pass\r\n"
    "\r\n"
    "------\r\n"
    "Rx[01],127,128,129,130,40,128,\r\n"
    "Rx[02],126,85 (31),127,129,41,129,\r\n"
    ",Tx[01],Tx[02],Tx[03],Tx[04],Sys Stray,IC Stray,\r\n"
    "\r\n"
    "------\r\n"
    "\r\n";

// The other layout (3 channels, 5 reported rows): Test2 fails with out-of-range values,
// deviations, a row over its deviation-sum limit and an IC stray spread. 17 lines.
inline const std::string kNarrowFail =
    "Controller Model, R3503-23\r\n"
    "Controller Version, 03_T1\r\n"
    "\r\n"
    "Test1 Log,Pass\r\n"
    "Short, Tx,1,Tx,2,2500,,3630,PASS\r\n"
    "\r\n"
    "Test2 Log,Fail\r\n"
    "\r\n"
    "------\r\n"
    "Tx[01],128,130,129,40,*150,\r\n"
    "Tx[02] (45),90 (38),*200 (70),*-3 (131),41,128,\r\n"
    "Tx[03],*07,129,131,40,127,\r\n"
    "Tx[04],127,126,130,39,*90,\r\n"
    ",Rx[01],Rx[02],Rx[03],Sys Stray,IC Stray (60),\r\n"
    "\r\n"
    "------\r\n"
    "\r\n";

// Test1 fails; Test2 is not reached. 9 lines.
inline const std::string kTest1Fail =
    "Controller Model, R3503-66\r\n"
    "Controller Version, 03_T1\r\n"
    "\r\n"
    "Test1 Log,Fail\r\n"
    "Short, Tx,1,Tx,2,2500,,3630,PASS\r\n"
    "Short, Tx,3,Tx,4,2500,,1890,FAIL\r\n"
    "\r\n"
    "Test2 Log,--\r\n"
    "\r\n";

// The firmware check failed: neither test was reached. 8 lines.
inline const std::string kFirmwareFail =
    "Controller Model, R3503-66\r\n"
    "Controller Version, 02_T9\r\n"
    "\r\n"
    "Test1 Log,--\r\n"
    "\r\n"
    "\r\n"
    "Test2 Log,--\r\n"
    "\r\n";

// The controller was lost during a Test2 retry: a verdict but no matrix. 6 lines.
inline const std::string kInterrupted =
    "Controller Model, R3503-66\r\n"
    "Controller Version, 03_T1\r\n"
    "\r\n"
    "Test1 Log,Pass\r\n"
    "\r\n"
    "Test2 Log,Pass\r\n";

// A record whose Test1 passed and whose Test2 has a matrix of the wide layout: `rows` hold
// each row's channel cells as the log writes them ("127,*250 (122),129,"), a row label
// annotation ("Rx[02] (45),") given as `sums`; the strays follow each row.
inline std::string WideRecord(const char* test2Verdict, const std::vector<std::string>& rows,
                              const std::vector<int>& sums = {}) {
    std::string text = "Controller Model, R3503-66\r\nController Version, 03_T1\r\n\r\n"
                       "Test1 Log,Pass\r\nShort, Tx,1,Tx,2,2500,,3630,PASS\r\n\r\n"
                       "Test2 Log," + std::string(test2Verdict) + "\r\n\r\n------\r\n";
    char label[32];
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const int sum = r < sums.size() ? sums[r] : 0;
        if (sum != 0)
            std::snprintf(label, sizeof label, "Rx[%02zu] (%02d),", r + 1, sum);
        else
            std::snprintf(label, sizeof label, "Rx[%02zu],", r + 1);
        text += label + rows[r] + "40,128,\r\n";
    }
    text += ",";
    const auto channels = static_cast<std::size_t>(std::count(rows.front().begin(), rows.front().end(), ','));
    for (std::size_t k = 0; k < channels; ++k) {
        std::snprintf(label, sizeof label, "Tx[%02zu],", k + 1);
        text += label;
    }
    return text + "Sys Stray,IC Stray,\r\n\r\n------\r\n\r\n";
}

// A healthy panel as the simulated controller reads it: 35 rows of 64 channels between
// 124 and 132, with `odd` (a cell text such as "*250 (122)") in place of row 11, channel 21.
inline std::string HealthyPanel(const std::string& odd = "") {
    std::vector<std::string> rows;
    for (int r = 0; r < 35; ++r) {
        std::string row;
        for (int k = 0; k < 64; ++k)
            row += (r == 10 && k == 20 && !odd.empty() ? odd : std::to_string(124 + (7 * r + 3 * k) % 9)) + ",";
        rows.push_back(row);
    }
    return WideRecord(odd.empty() ? "Pass" : "Fail", rows);
}

// The same text with LF line ends.
inline std::string WithoutCr(std::string text) {
    std::erase(text, '\r');
    return text;
}

}  // namespace testlog::test
