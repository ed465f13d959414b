/*
 * Reads the lines of the Test1 and Test2 sections, one scanner per line: verdict lines, Test1's
 * short pairs, and Test2's matrix rows and column header. Values are bounded to 16-bit ranges, and
 * channel, row and column numbers must count up from 1. The first matrix row fixes the layout and
 * the channel count that later rows and the header are checked against; a header with no rows
 * before it fixes them itself. Row cells go through TakePlainCells, which reads the usual "v,"
 * form straight from the bytes, and through ReadCell for whatever that stops at.
 */
#include "tools/testlog/SectionLines.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "tools/testlog/Wording.h"

namespace testlog {
namespace {

constexpr int kInt16Low = -32768;
constexpr int kInt16High = 32767;
constexpr int kLargestChannel = 32768;  // a 15-bit channel index counted from 1
constexpr int kLargestSpread = 65535;   // maximum minus minimum of 16-bit values

// The "d)" that follows " (": a value's deviation, a row's deviation sum or the spread.
bool ReadAnnotation(CLineScanner& line, int low, int high, int& value) {
    // Callers pick the bounds: 1 upward for deviations and sums, so "(0)" is refused, and 0 upward
    // for the spread.
    return line.Number(NumberStyle::TwoDigits, low, high, value) && line.Literal(")");
}

// "[*]v[ (d)],"
bool ReadCell(CLineScanner& line, MatrixCell& cell) {
    cell.outOfRange = line.TryLiteral("*");
    if (!line.Number(NumberStyle::TwoDigits, kInt16Low, kInt16High, cell.value)) return false;
    if (line.TryLiteral(",")) return true;  // the common case, ahead of the choice that names both
    if (line.Choice({",", " ("}) != 1) return !line.Failed();
    // An annotated deviation is at least 1, so a deviation of 0 keeps meaning the cell carries
    // none.
    return ReadAnnotation(line, 1, kInt16High, cell.deviation) && line.Literal(",");
}

// Takes the cells written in the form nearly every value of a matrix has, "v," or "*v,"
// with v from 0 to 32767 as the tool writes it ("07", "128"), straight from the bytes, up
// to `most` cells in all; stops before any other, for ReadCell to read or refuse. Keeps
// where the last two cells start.
void TakePlainCells(CLineScanner& line, std::vector<MatrixCell>& cells, std::size_t most, std::size_t& sysStart,
                    std::size_t& icStart) {
    const std::string_view text = line.Unread();
    const char* const end = text.data() + text.size();
    const char* next = text.data();
    const std::size_t before = cells.size();
    const char *sys = nullptr, *ic = nullptr;
    while (cells.size() < most) {
        // Reads at most five digits after an optional star. Example: "07," gives 7 and "128,"
        // gives 128. The fast path stops at "7,", "0128," and "40000,", which are unlike the
        // tool's own writing or over 32767. It also stops at a minus sign and at a value that ends
        // the line without a comma.
        const bool star = next < end && *next == '*';
        const char* const digits = next + star;
        const char* const stop = digits + std::min<std::ptrdiff_t>(5, end - digits);
        const char* after = digits;
        int value = 0;
        for (unsigned digit; after < stop && (digit = static_cast<unsigned char>(*after) - 0x30u) < 10; ++after)
            value = value * 10 + static_cast<int>(digit);
        const bool written = value < 10 ? after - digits == 2 : *digits != '0';
        if (after == end || *after != ',' || !written || value > kInt16High) break;
        // ic holds the start of the latest cell and sys the start of the one before, for error
        // positions.
        sys = std::exchange(ic, next);
        cells.push_back({value, star, 0});
        next = after + 1;
    }
    const std::size_t taken = cells.size() - before;
    if (taken > 0) {
        // With only one cell taken, the cell before it came from an earlier call, whose start
        // icStart still holds.
        sysStart = taken > 1 ? line.Position() + static_cast<std::size_t>(sys - text.data()) : icStart;
        icStart = line.Position() + static_cast<std::size_t>(ic - text.data());
    }
    // Moves the scanner past the cells taken; a refused cell, star included, stays unread.
    line.Take(static_cast<std::size_t>(next - text.data()));
}

}  // namespace

bool ReadVerdict(CLineScanner& line, std::string_view label, Verdict& verdict) {
    if (!line.Literal(label)) return false;
    constexpr Verdict kVerdicts[] = {Verdict::Pass, Verdict::Fail, Verdict::NotReached};
    const int which = line.Choice({"Pass", "Fail", "--"});
    if (which < 0) return false;
    verdict = kVerdicts[which];
    return line.End();
}

bool ReadShortPair(CLineScanner& line, ShortPair& pair) {
    line.Literal("Short, Tx,");
    line.Number(NumberStyle::Plain, 1, kLargestChannel, pair.channelA);
    line.Literal(",Tx,");
    line.Number(NumberStyle::Plain, 1, kLargestChannel, pair.channelB);
    line.Literal(",");
    line.Number(NumberStyle::Plain, kInt16Low, kInt16High, pair.limit);
    line.Literal(",,");
    line.Number(NumberStyle::Plain, kInt16Low, kInt16High, pair.value);
    line.Literal(",");
    pair.pass = line.Choice({"PASS", "FAIL"}) == 0;
    return line.End();
}

bool ReadMatrixRow(CLineScanner& line, MutualMatrix& matrix, MatrixRow& row) {
    // The caller has already appended `row`, so its index is one less than the row count.
    const std::size_t index = matrix.rows.size() - 1;
    const bool first = index == 0;
    if (index == static_cast<std::size_t>(kMaxLoggedRows))
        return line.Fail("more than " + std::to_string(kMaxLoggedRows) + " rows in the matrix");
    // Row labels "Rx[" mean wideLayout, and every later row must use the same label.
    if (first) {
        const int axis = line.Choice({"Rx[", "Tx["});
        if (axis < 0) return false;
        matrix.wideLayout = axis == 0;
    } else if (!line.Literal(matrix.wideLayout ? "Rx[" : "Tx[")) {
        return false;
    }
    // Row numbers must run 1, 2, 3 in order.
    if (!line.NumberInSequence(NumberStyle::TwoDigits, static_cast<int>(index) + 1, "row number") ||
        !line.Literal("]"))
        return false;
    const int annotated = line.Choice({",", " ("});
    if (annotated < 0 || (annotated == 1 && !(ReadAnnotation(line, 1, kInt16High, row.deviationSum) &&
                                              line.Literal(","))))
        return false;

    // Channels, then the system stray and the IC stray: read as cells, the last two taken off.
    std::vector<MatrixCell>& cells = row.channels;
    // Each row holds its channels plus the system and IC strays. Example: the first row may take
    // up to kMaxChannels + 2 cells; once it has shown 12 channels, every later row must have
    // exactly 14 cells.
    const std::size_t most = static_cast<std::size_t>(first ? kMaxChannels : matrix.channelCount) + 2;
    std::size_t sysStart = 0, icStart = 0;
    while (!line.AtEnd()) {
        TakePlainCells(line, cells, most, sysStart, icStart);
        if (line.AtEnd()) break;
        if (cells.size() == most)
            return line.Fail(first ? "more than " + std::to_string(kMaxChannels) + " channels in a row"
                                   : "more values than the rows above (" + std::to_string(most) + ")");
        // The cell ReadCell reads now becomes the latest start, and the previous latest becomes
        // the one before.
        sysStart = std::exchange(icStart, line.Position());
        if (!ReadCell(line, cells.emplace_back())) return false;
    }
    // The first row needs one channel and the two strays. Later rows need exactly the first row's
    // count, since more was already refused in the loop.
    if (cells.size() < (first ? 3 : most))
        return line.Fail(first ? "a row needs at least one channel, the Sys Stray and the IC Stray value"
                               : "fewer values than the rows above (" + std::to_string(cells.size()) + " of " +
                                     std::to_string(most) + ")");
    const std::size_t channels = cells.size() - 2;
    const MatrixCell sys = cells[channels];
    const MatrixCell ic = cells[channels + 1];
    // The system stray may carry neither a star nor a deviation. The IC stray may be starred,
    // which marks it out of its band, but it carries no deviation.
    if (sys.outOfRange || sys.deviation != 0)
        return line.FailAt(sysStart, "the Sys Stray value carries no mark, found " + CellText(sys), false);
    if (ic.deviation != 0)
        return line.FailAt(icStart, "the IC Stray value carries no deviation, found " + CellText(ic), false);

    row.sysStray = sys.value;
    row.icStray = ic.value;
    row.icStrayFlagged = ic.outOfRange;
    // Dropping the last two cells leaves only the channel cells.
    cells.resize(channels);
    if (first) matrix.channelCount = static_cast<int>(channels);
    return true;
}

bool ReadMatrixHeader(CLineScanner& line, MutualMatrix& matrix) {
    if (!line.Literal(",")) return false;
    // Rows read before mean the layout and the channel count are known, and the header must match
    // them. Without rows, "Rx[" column labels mean the rows are "Tx[", so the layout is not wide.
    const bool counted = !matrix.rows.empty();
    if (!counted) {
        // No row has said the layout: the first column label does.
        if (line.StartsWith("Rx["))
            matrix.wideLayout = false;
        else if (!line.StartsWith("Tx["))
            return line.Choice({"Tx[", "Rx["}) >= 0;  // fails, naming both
        else
            matrix.wideLayout = true;
    }
    // The columns are labelled with the axis the rows do not use.
    const std::string_view axis = matrix.wideLayout ? "Tx[" : "Rx[";
    int columns = 0;
    // With rows known, exactly channelCount columns are read, and a shorter header fails at its
    // next label. Without rows, columns are read for as long as labels follow, up to kMaxChannels.
    while (counted ? columns < matrix.channelCount : line.StartsWith(axis)) {
        if (columns == kMaxChannels) return line.Fail("more than " + std::to_string(kMaxChannels) + " channel columns");
        if (!line.Literal(axis) || !line.NumberInSequence(NumberStyle::TwoDigits, columns + 1, "column number") ||
            !line.Literal("],"))
            return false;
        ++columns;
    }
    matrix.channelCount = columns;
    if (!line.Literal("Sys Stray,") || !line.Literal("IC Stray")) return false;
    const int annotated = line.Choice({",", " ("});
    if (annotated == 1) {
        int spread = 0;
        // Unlike a deviation, the spread may be 0, and it may reach the widest gap between 16-bit
        // values.
        if (!ReadAnnotation(line, 0, kLargestSpread, spread) || !line.Literal(",")) return false;
        matrix.spread = spread;
    }
    return line.End();
}

}  // namespace testlog
