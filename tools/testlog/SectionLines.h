#pragma once
// The lines of the two test sections, each read by a scanner over one line.
#include <string_view>

#include "tools/testlog/LineScanner.h"
#include "tools/testlog/LogRecord.h"

namespace testlog {

// "Test1 Log,Pass" and the like: `label` then "Pass", "Fail" or "--".
bool ReadVerdict(CLineScanner& line, std::string_view label, Verdict& verdict);

// "Short, Tx,1,Tx,2,2500,,3630,PASS".
bool ReadShortPair(CLineScanner& line, ShortPair& pair);

// A row of the Test2 matrix into `row`, which the caller has added empty at the end of
// `matrix`. The first row sets the layout and the number of channels; every later row must
// continue the labels and match the count.
bool ReadMatrixRow(CLineScanner& line, MutualMatrix& matrix, MatrixRow& row);

// The line after the rows that names the columns; with no rows it alone sets the layout
// and the number of channels.
bool ReadMatrixHeader(CLineScanner& line, MutualMatrix& matrix);

}  // namespace testlog
