// The log reader: records, marks and layouts as written, and every broken input
// refused with the line (and column) where it goes wrong.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/testlog/LogFixtures.h"
#include "tools/testlog/LogReader.h"
#include "tools/testlog/RunJudgement.h"

namespace testlog::test {
namespace {

const std::string kAllKinds = kWidePass + kNarrowFail + kTest1Fail + kFirmwareFail;

TEST(LogReader, ReadsEveryKindOfRecord) {
    const TestLog log = ReadTestLog(kAllKinds);
    // The text after << is built only when the assertion fails, so error is dereferenced only when
    // it holds a value.
    ASSERT_FALSE(log.error) << log.error->line << ": " << log.error->message;
    ASSERT_EQ(log.records.size(), 4u);

    const LogRecord& wide = log.records[0];
    EXPECT_EQ(wide.firstLine, 1);
    EXPECT_EQ(wide.model, "R3503-66");
    EXPECT_EQ(wide.version, "03_T1");
    EXPECT_EQ(wide.test1.verdict, Verdict::Pass);
    ASSERT_EQ(wide.test1.pairs.size(), 2u);
    // From "Short, Tx,2,Tx,3,2500,,3641,PASS", in line order: the pair's two numbers, the 2500
    // limit, the 3641 reading, and PASS as true.
    EXPECT_EQ(wide.test1.pairs[1], (ShortPair{2, 3, 2500, 3641, true}));
    ASSERT_TRUE(wide.test2.matrix);
    const MutualMatrix& wideMatrix = *wide.test2.matrix;
    // In this layout rows are Rx and columns Tx, so the four Tx labels of the header give
    // channelCount 4.
    EXPECT_TRUE(wideMatrix.wideLayout);
    EXPECT_EQ(wideMatrix.channelCount, 4);
    ASSERT_EQ(wideMatrix.rows.size(), 2u);
    // "85 (31)" gives value 85, no star so not out of range, and deviation 31.
    EXPECT_EQ(wideMatrix.rows[1].channels[1], (MatrixCell{85, false, 31}));
    // In "Rx[02],126,85 (31),127,129,41,129," the four channels are followed by Sys Stray 41 and
    // IC Stray 129.
    EXPECT_EQ(wideMatrix.rows[1].sysStray, 41);
    EXPECT_EQ(wideMatrix.rows[1].icStray, 129);
    // The IC Stray header carries no "(n)", so there is no spread.
    EXPECT_FALSE(wideMatrix.spread);
    // Labels take an index from 0: row 1 is Rx[02] and column 3 is Tx[04].
    EXPECT_EQ(wideMatrix.RowLabel(1), "Rx[02]");
    EXPECT_EQ(wideMatrix.ColumnLabel(3), "Tx[04]");
    // The record passes although one of its cells carries a deviation.
    EXPECT_TRUE(JudgeRun(wide).passed);

    const LogRecord& narrow = log.records[1];
    EXPECT_EQ(narrow.firstLine, 17);
    EXPECT_EQ(narrow.test2.verdict, Verdict::Fail);
    const MutualMatrix& matrix = *narrow.test2.matrix;
    // In the other layout rows are Tx and columns Rx.
    EXPECT_FALSE(matrix.wideLayout);
    EXPECT_EQ(matrix.channelCount, 3);
    ASSERT_EQ(matrix.rows.size(), 4u);
    const MatrixRow& marked = matrix.rows[1];
    // The "(45)" after the row label in "Tx[02] (45)," becomes the row's deviation sum.
    EXPECT_EQ(marked.deviationSum, 45);
    EXPECT_EQ(marked.channels[0], (MatrixCell{90, false, 38}));
    EXPECT_EQ(marked.channels[1], (MatrixCell{200, true, 70}));
    // A star before a negative value: -3 is out of range, with deviation 131.
    EXPECT_EQ(marked.channels[2], (MatrixCell{-3, true, 131}));
    // "*07" gives value 7, starred, with no deviation, so 0; the value is padded to two digits,
    // and the table below refuses "*7".
    EXPECT_EQ(matrix.rows[2].channels[0], (MatrixCell{7, true, 0}));
    // A star on the IC Stray cell ("*150", "*90") sets the row's flag; the plain 128 of row Tx[02]
    // does not.
    EXPECT_TRUE(matrix.rows[0].icStrayFlagged);
    EXPECT_FALSE(matrix.rows[1].icStrayFlagged);
    EXPECT_TRUE(matrix.rows[3].icStrayFlagged);
    // The "(60)" on the IC Stray header is the spread.
    EXPECT_EQ(matrix.spread, 60);
    EXPECT_EQ(matrix.RowLabel(0), "Tx[01]");
    EXPECT_EQ(matrix.ColumnLabel(0), "Rx[01]");
    // Indexes past the three channels name the two stray columns.
    EXPECT_EQ(matrix.ColumnLabel(3), "Sys Stray");
    EXPECT_EQ(matrix.ColumnLabel(4), "IC Stray");
    EXPECT_FALSE(JudgeRun(narrow).passed);

    const LogRecord& test1Fail = log.records[2];
    // 1 + 16 + 17 = 34.
    EXPECT_EQ(test1Fail.firstLine, 34);
    EXPECT_EQ(test1Fail.test1.verdict, Verdict::Fail);
    EXPECT_EQ(test1Fail.test1.pairs[1], (ShortPair{3, 4, 2500, 1890, false}));
    // "Test2 Log,--" after a failed Test1 counts as not reached.
    EXPECT_EQ(test1Fail.Outcome(), Test2Outcome::NotReached);

    const LogRecord& firmware = log.records[3];
    // 34 + 9 = 43.
    EXPECT_EQ(firmware.firstLine, 43);
    // "Test1 Log,--" with no short lines: not reached, and no pairs.
    EXPECT_EQ(firmware.test1.verdict, Verdict::NotReached);
    EXPECT_TRUE(firmware.test1.pairs.empty());
    EXPECT_EQ(firmware.Outcome(), Test2Outcome::NotReached);
}

TEST(LogReader, LineFeedsAloneReadTheSame) {
    const TestLog crlf = ReadTestLog(kAllKinds);
    const TestLog lf = ReadTestLog(WithoutCr(kAllKinds));
    ASSERT_FALSE(lf.error) << lf.error->line << ": " << lf.error->message;
    ASSERT_EQ(lf.records.size(), crlf.records.size());
    for (std::size_t i = 0; i < lf.records.size(); ++i) {
        EXPECT_TRUE(lf.records[i].SameContent(crlf.records[i])) << "record " << i + 1;
        // Lines are counted by LF, not CR, so each record starts on the same line in both texts.
        EXPECT_EQ(lf.records[i].firstLine, crlf.records[i].firstLine);
    }
}

// A Test1 attempt that ended without results to judge says why in place of its pairs;
// the line stands alone.
TEST(LogReader, Test1ReasonInPlaceOfThePairs) {
    const std::string head = "Controller Model, R3503-66\r\nController Version, 03_T1\r\n\r\nTest1 Log,Fail\r\n";
    const std::string reason = "Not analysed: the test did not end within 10 s of its start or its last result\r\n";
    const std::string pair = "Short, Tx,1,Tx,2,2500,,3630,PASS\r\n";
    const std::string tail = "\r\nTest2 Log,--\r\n\r\n";
    const TestLog log = ReadTestLog(head + reason + tail);
    ASSERT_FALSE(log.error) << log.error->line << ": " << log.error->message;
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].test1.verdict, Verdict::Fail);
    // The "Not analysed: " prefix is dropped and only the reason is kept.
    EXPECT_EQ(log.records[0].test1.notAnalysed, "the test did not end within 10 s of its start or its last result");
    EXPECT_TRUE(log.records[0].test1.pairs.empty());

    for (const std::string& mixed : {pair + reason, reason + pair, reason + reason}) {
        const TestLog refused = ReadTestLog(head + mixed + tail);
        ASSERT_TRUE(refused.error) << mixed;
        EXPECT_EQ(refused.error->line, 6) << mixed;
    }
}

// Each record ends where the next begins and the last at the end of the data, with CR LF
// or LF alone: a reader that goes on from there later reads whole records.
TEST(LogReader, RecordsEndWhereTheNextBegins) {
    for (const std::string& text : {std::string(kAllKinds), WithoutCr(kAllKinds)}) {
        const TestLog log = ReadTestLog(text);
        ASSERT_FALSE(log.error);
        ASSERT_GE(log.records.size(), 2u);
        for (std::size_t i = 0; i + 1 < log.records.size(); ++i) {
            const std::size_t end = log.records[i].endOffset;
            // endOffset is a byte offset into the data, and it falls on the next identity line for
            // both CR LF and LF alone.
            EXPECT_TRUE(std::string_view(text).substr(end).starts_with("Controller Model, ")) << "record " << i + 1;
            // The rest is read as fresh data whose line numbers count from its own start, so
            // records are compared by content.
            const TestLog rest = ReadTestLog(std::string_view(text).substr(end));
            ASSERT_EQ(rest.records.size(), log.records.size() - i - 1);
            EXPECT_TRUE(rest.records[0].SameContent(log.records[i + 1]));
        }
        EXPECT_EQ(log.records.back().endOffset, text.size());
    }
}

TEST(LogReader, SectionsTheToolWritesBesideTheMatrix) {
    // Test2 failed with a reason between the ------ lines in place of a matrix, and nothing
    // follows "Controller Version, ".
    const std::string notAnalysed =
        "Controller Model, R3503-66, rev. B \r\n"  // the rest of the line, commas and space included
        "Controller Version, \r\n"
        "\r\n"
        "Test1 Log,Fail\r\n"
        "\r\n"
        "Test2 Log,Fail\r\n"
        "\r\n------\r\n"
        "Not analysed: channel counts 90 x 3 (columns x rows)\r\n"
        "\r\n------\r\n\r\n";
    // A matrix with its header row but no data rows.
    const std::string headerOnly =
        "Controller Model, R3503-66\r\nController Version, 03_T1\r\n\r\nTest1 Log,Pass\r\n\r\n"
        "Test2 Log,Pass\r\n\r\n------\r\n,Tx[01],Tx[02],Sys Stray,IC Stray,\r\n\r\n------\r\n\r\n";
    // The interrupted record ends without its matrix and the next record follows directly.
    const TestLog log = ReadTestLog(notAnalysed + kInterrupted + headerOnly + kInterrupted);
    ASSERT_FALSE(log.error) << log.error->line << ": " << log.error->message;
    ASSERT_EQ(log.records.size(), 4u);

    EXPECT_EQ(log.records[0].model, "R3503-66, rev. B ");
    // Nothing after "Controller Version, " gives an empty version.
    EXPECT_EQ(log.records[0].version, "");
    EXPECT_EQ(log.records[0].test2.notAnalysed, "channel counts 90 x 3 (columns x rows)");
    EXPECT_FALSE(log.records[0].test2.matrix);
    // A Fail verdict with a reason and no matrix is a failed Test2, not an interruption.
    EXPECT_EQ(log.records[0].Outcome(), Test2Outcome::Fail);

    EXPECT_EQ(log.records[1].firstLine, 13);
    EXPECT_EQ(log.records[1].test2.verdict, Verdict::Pass);
    // A Pass verdict with no matrix after it counts as interrupted, and the run is judged failed.
    EXPECT_EQ(log.records[1].Outcome(), Test2Outcome::Interrupted);
    EXPECT_FALSE(JudgeRun(log.records[1]).passed);

    const MutualMatrix& empty = *log.records[2].test2.matrix;
    // Tx labels across the header mean the wide layout, and the two of them give channelCount 2.
    EXPECT_TRUE(empty.wideLayout);
    EXPECT_EQ(empty.channelCount, 2);
    EXPECT_TRUE(empty.rows.empty());
    EXPECT_EQ(log.records[3].Outcome(), Test2Outcome::Interrupted);  // at the very end of the file
}

// The text up to and including `line` (counted from 1) of `text`, and then `extra`.
std::string Lines(const std::string& text, int line, const std::string& extra = "") {
    // Each find moves end just past the next LF, so the kept lines keep their CR LF;
    // Lines(kWidePass, 11) ends right after the Rx[01] row.
    std::size_t end = 0;
    for (int i = 0; i < line; ++i) end = text.find('\n', end) + 1;
    return text.substr(0, end) + extra;
}

// Only the first match is replaced; a pattern that is not in the text is reported as a test
// failure.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
}

std::string ManyRows(int rows) {
    std::string text = "Controller Model, M\r\nController Version, V\r\n\r\nTest1 Log,--\r\n\r\n\r\n"
                       "Test2 Log,Fail\r\n\r\n------\r\n";
    // Each Tx row of the narrow layout holds one channel, 01, then its two strays, 02 and 03;
    // numbers below 10 get a leading zero, as in Tx[09].
    for (int r = 1; r <= rows; ++r) text += "Tx[" + std::string(r < 10 ? "0" : "") + std::to_string(r) + "],01,02,03,\r\n";
    // One Rx column in the header matches the one channel per row.
    return text + ",Rx[01],Sys Stray,IC Stray,\r\n\r\n------\r\n\r\n";
}

TEST(LogReader, BrokenInputsNameTheLine) {
    const struct {
        const char* what;
        std::string text;
        int line;
        int column;  // 0: not checked
        // True where the data simply stops before a record is whole, false where the data present
        // is wrong.
        bool cutShort;
        // How many records are read whole before the error.
        std::size_t recordsBefore;
    } cases[] = {
        // Cut short by a power loss: at a line break, inside a line, inside CR LF, between records.
        {"ends after a row", Lines(kWidePass, 11), 12, 0, true, 0},
        {"ends inside a row", Lines(kWidePass, 11, "Rx[02],126,8"), 12, 0, true, 0},
        {"ends inside a cell mark", Lines(kWidePass, 11, "Rx[02],126,85 ("), 12, 0, true, 0},
        {"ends between CR and LF", Lines(kWidePass, 10, "Rx[01],127,128,129,130,40,128,\r"), 11, 0, true, 0},
        {"ends after the Test2 verdict's empty line", Lines(kWidePass, 9), 10, 0, true, 0},
        {"ends inside Test1", Lines(kTest1Fail, 5), 6, 0, true, 0},
        {"ends in the second record's identity", kWidePass + "Controller Mod", 17, 0, true, 1},
        {"ends before the header line", Lines(kNarrowFail, 13), 14, 0, true, 0},
        {"ends before the closing empty line", Lines(kFirmwareFail, 7), 8, 0, true, 0},
        // Malformed.
        {"empty file", "", 1, 0, false, 0},
        {"binary garbage", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), 1, 1, false, 0},
        {"zero bytes after a record", kWidePass + std::string(64, '\0'), 17, 1, false, 1},
        {"a row with one value too few", Replaced(kWidePass, "127,129,41,129,", "127,41,129,"), 12, 31, false, 0},
        {"a row with one value too many", Replaced(kWidePass, "127,129,41,129,", "127,129,41,129,5,"), 12, 35, false,
         0},
        {"the first row with no channel", Replaced(kWidePass, "Rx[01],127,128,129,130,40,128,", "Rx[01],40,128,"), 11,
         15, false, 0},
        {"a non-number", Replaced(kWidePass, "Rx[01],127,128,", "Rx[01],127,1x8,"), 11, 12, false, 0},
        {"a row label out of sequence", Replaced(kWidePass, "Rx[02]", "Rx[03]"), 12, 4, false, 0},
        {"a row label of the other layout", Replaced(kWidePass, "Rx[02]", "Tx[02]"), 12, 1, false, 0},
        {"a column label out of sequence", Replaced(kWidePass, "Tx[03],Tx[04]", "Tx[04],Tx[03]"), 13, 19, false, 0},
        {"a header in the rows' axis", Replaced(kWidePass, ",Tx[01],Tx[02]", ",Rx[01],Rx[02]"), 13, 2, false, 0},
        {"a header with a column too few", Replaced(kWidePass, "Tx[04],Sys", "Sys"), 13, 23, false, 0},
        {"a value too large for 16 bits", Replaced(kWidePass, "130,40,128,", "130,40,99999,"), 11, 27, false, 0},
        {"a padded value without its zero", Replaced(kNarrowFail, "*07,", "*7,"), 12, 9, false, 0},
        {"a zero deviation", Replaced(kWidePass, "85 (31)", "85 (00)"), 12, 16, false, 0},
        {"a star on the Sys Stray", Replaced(kWidePass, "129,41,129,", "129,*41,129,"), 12, 28, false, 0},
        {"a deviation on the IC Stray", Replaced(kWidePass, "40,128,\r", "40,128 (12),\r"), 11, 27, false, 0},
        {"a verdict the tool never writes", Replaced(kWidePass, "Test1 Log,Pass", "Test1 Log,Maybe"), 4, 11, false, 0},
        {"a short line with a wrong verdict", Replaced(kTest1Fail, "1890,FAIL", "1890,BAD"), 6, 29, false, 0},
        {"a missing empty line before Test2", Replaced(kWidePass, "PASS\r\n\r\nTest2", "PASS\r\nTest2"), 7, 1, false,
         0},
        {"text after the header", Replaced(kWidePass, "IC Stray,\r\n", "IC Stray,x\r\n"), 13, 49, false, 0},
        {"a broken second record", kWidePass + Replaced(kTest1Fail, "Tx,3,Tx,4", "Tx,3,Rx,4"), 22, 12, false, 1},
        {"more rows than the grid holds", ManyRows(89), 98, 1, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TestLog log = ReadTestLog(c.text);
        ASSERT_TRUE(log.error);
        EXPECT_EQ(log.error->line, c.line) << log.error->message;
        if (c.column != 0) {
            // Columns count from 1: a row one value short is refused at column 31, just past the
            // last comma of "Rx[02],126,85 (31),127,41,129," where another value was due, and
            // 99999 at column 27, where it begins.
            EXPECT_EQ(log.error->column, c.column) << log.error->message;
        }
        EXPECT_EQ(log.error->cutShort, c.cutShort) << log.error->message;
        EXPECT_EQ(log.records.size(), c.recordsBefore);
        // The same input with LF line ends fails on the same line.
        const TestLog lf = ReadTestLog(WithoutCr(c.text));
        // Removing the CRs leaves every line where it was, so the line is checked again; the
        // column is not.
        ASSERT_TRUE(lf.error);
        EXPECT_EQ(lf.error->line, c.line) << lf.error->message;
    }
}

TEST(LogReader, MessagesSayWhatWasExpectedAndFound) {
    const TestLog garbage = ReadTestLog(std::string("\x89PNG\r\n", 6));
    // The bytes found are quoted up to the line end, with the non-printable first byte written
    // escaped.
    EXPECT_EQ(garbage.error->message, "expected \"Controller Model, \", found \"\\x89PNG\"");
    const TestLog sequence = ReadTestLog(Replaced(kWidePass, "Rx[02]", "Rx[03]"));
    EXPECT_EQ(sequence.error->message, "row number 03 is out of sequence: expected 02");
    // The 16 lines of kWidePass plus 12 of kNarrowFail stop after the Tx[03] row, inside the
    // second record's matrix, and the message names both the record and the section.
    const TestLog cut = ReadTestLog(Lines(kWidePass + kNarrowFail, 28));
    EXPECT_NE(cut.error->message.find("record 2 is cut short"), std::string::npos) << cut.error->message;
    EXPECT_NE(cut.error->message.find("Test2 matrix"), std::string::npos) << cut.error->message;
}

// A file is read in pieces as they come, into the same two records over and over: whatever
// the size of the pieces, the records and the error are those of the whole text.
TEST(LogReader, ReadsInPiecesWhatItReadsWhole) {
    const std::string texts[] = {
        kAllKinds + kInterrupted,  // ends on a Test2 verdict: only the end of the data ends that record
        WithoutCr(kNarrowFail + kInterrupted + kWidePass + kFirmwareFail + kFirmwareFail),
        Lines(kWidePass + kNarrowFail, 28),
        Lines(kWidePass, 11, "Rx[02],126,8"),
        kWidePass + Replaced(kTest1Fail, "Tx,3,Tx,4", "Tx,3,Rx,4"),
        "",
    };
    for (const std::string& text : texts) {
        const TestLog whole = ReadTestLog(text);
        // One-byte pieces split the text at every byte, including between CR and LF.
        for (const std::size_t piece : {1, 5, 64}) {
            SCOPED_TRACE(std::to_string(piece) + "-byte pieces of " + text.substr(0, 60));
            CLogRecordReader reader;
            LogRecord records[2];
            std::size_t given = 0, read = 0;
            for (;;) {
                // Slots alternate, so each record is read into an object that still holds the
                // record two before it.
                LogRecord& record = records[read % 2];
                // The reader is given only the bytes it has not consumed: the prefix given so far,
                // from Offset() on.
                const std::string_view data = std::string_view(text).substr(0, given).substr(reader.Offset());
                // The flag says no more data will come; only that ends a record that closes on a
                // Test2 verdict.
                const CLogRecordReader::Step step = reader.Next(data, given == text.size(), record);
                // End stops the loop for clean and broken data alike, and any error is then read
                // from Error().
                if (step == CLogRecordReader::Step::End) break;
                if (step == CLogRecordReader::Step::NeedMore) {
                    // NeedMore after all the data is given would loop forever, so it fails the
                    // test instead.
                    ASSERT_LT(given, text.size());
                    given = std::min(given + piece, text.size());
                    continue;
                }
                // Any other step hands over a finished record, and there may be no more of these
                // than the whole read found.
                ASSERT_LT(read, whole.records.size());
                const LogRecord& expected = whole.records[read++];
                EXPECT_TRUE(record.SameContent(expected)) << "record " << read;
                EXPECT_EQ(record.firstLine, expected.firstLine);
                // Line and byte offset count from the start of the text, not of the piece.
                EXPECT_EQ(record.endOffset, expected.endOffset);
            }
            EXPECT_EQ(read, whole.records.size());
            // Whatever the piece size, the error must match the whole read's in line, column,
            // message and cut-short flag.
            ASSERT_EQ(reader.Error().has_value(), whole.error.has_value());
            if (!whole.error) continue;
            EXPECT_EQ(reader.Error()->line, whole.error->line);
            EXPECT_EQ(reader.Error()->column, whole.error->column);
            EXPECT_EQ(reader.Error()->message, whole.error->message);
            EXPECT_EQ(reader.Error()->cutShort, whole.error->cutShort);
        }
    }
}

}  // namespace
}  // namespace testlog::test
