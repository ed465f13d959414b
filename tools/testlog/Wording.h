#pragma once
// How the tool words the parts of a record in its texts and pictures.
#include <cstddef>
#include <string>

#include "tools/testlog/LogRecord.h"

namespace testlog {

// The places named for each failure cause where causes are counted over many runs.
inline constexpr std::size_t kDetailsPerCause = 8;

const char* VerdictWord(Verdict verdict);     // "Pass", "Fail", "--" as the log writes it
std::string PairText(const ShortPair& pair);  // "Tx 3 - Tx 4"
std::string CellText(const MatrixCell& cell); // "*200 (40)", as the log writes it without the comma
std::string Counted(std::size_t count, const char* noun);  // "1 pair", "2 pairs"
// The share of `passed` in `runs` in percent: "50 %" when whole, else cut to one
// decimal, never rounded up ("66.6 %", "99.9 %" for 1999 of 2000); "--" without runs.
std::string YieldText(long long passed, long long runs);

}  // namespace testlog
