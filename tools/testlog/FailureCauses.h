#pragma once
// Why a run failed, in the words of its record: the Test1 pairs logged FAIL, the Test2
// lines that are out of range throughout (an open line is one cause, not its values), the
// other starred values, the rows over their deviation-sum limit, the flagged IC strays
// and a failing spread; or the test that was not reached or not analysed.
#include <string>
#include <vector>

#include "tools/testlog/LogRecord.h"

namespace testlog {

// Nothing for a record that passed.
std::vector<std::string> FailureCauses(const LogRecord& record);

// A place of a Test2 matrix out of range: `name` is what it is counted under over many
// runs ("Rx[03] Tx[07]" for a starred value, "Rx[03] IC Stray", and "Rx[03] (whole row)"
// or "Tx[07] (whole column)" for an open line in place of its values); `detail` says
// what the log holds there.
struct OutOfRange {
    std::string name;
    std::string detail;
};
std::vector<OutOfRange> FindOutOfRange(const MutualMatrix& matrix);

}  // namespace testlog
