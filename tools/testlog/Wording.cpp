/*
 * Turns verdicts, Test1 pairs, matrix cells, counts and pass shares into the short texts the
 * commands print. Each function stands alone and keeps no state.
 */
#include "tools/testlog/Wording.h"

#include <cstdio>

namespace testlog {

const char* VerdictWord(Verdict verdict) {
    switch (verdict) {
    case Verdict::Pass: return "Pass";
    case Verdict::Fail: return "Fail";
    case Verdict::NotReached: break;
    }
    return "--";
}

std::string PairText(const ShortPair& pair) {
    return "Tx " + std::to_string(pair.channelA) + " - Tx " + std::to_string(pair.channelB);
}

std::string CellText(const MatrixCell& cell) {
    char text[48];
    // %02d pads to two digits, so a starred value of 5 prints as "*05".
    std::snprintf(text, sizeof text, "%s%02d", cell.outOfRange ? "*" : "", cell.value);
    if (cell.deviation == 0) return text;
    char deviation[24];
    std::snprintf(deviation, sizeof deviation, " (%02d)", cell.deviation);
    return std::string(text) + deviation;
}

std::string Counted(std::size_t count, const char* noun) {
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

std::string YieldText(long long passed, long long runs) {
    if (runs <= 0) return "--";
    // For 2 of 3 runs, 200 % 3 is nonzero, so tenths = 2000 / 3 = 666 and the text is "66.6 %".
    // Integer division only truncates, never rounds up.
    if (100 * passed % runs == 0) return std::to_string(100 * passed / runs) + " %";
    const long long tenths = 1000 * passed / runs;
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " %";
}

}  // namespace testlog
