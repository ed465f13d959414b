// The parameter checksum, the limits derived from the tolerance bytes, and the mutual
// analysis limits taken from the parameters.
#include "calibration/run/Limits.h"

#include <gtest/gtest.h>

#include "tests/calibration_run/RunBuilders.h"

namespace calibration {
namespace {

using fixtures::SetParam;

// The checksum starts at 0x55, adds each of the kParameterCount words and keeps 16 bits. All-zero
// words leave only the start value.
TEST(Checksum, IsTheStartValuePlusEveryWordModulo65536) {
    std::array<uint16_t, kParameterCount> words{};
    EXPECT_EQ(ParameterChecksum(words), 0x55);
    words.fill(0xFFFF);  // 0x55 + 191 x 0xFFFF = 0x55 - 191 modulo 65536
    // 0x55 − 191 = −106, and 65536 − 106 = 65430 = 0xFF96.
    EXPECT_EQ(ParameterChecksum(words), 0xFF96);
}

TEST(Checksum, SumsEveryWordOnceAndAnOffByOneWordDiffers) {
    std::array<uint16_t, kParameterCount> words{};
    for (int i = 0; i < kParameterCount; ++i) words[i] = static_cast<uint16_t>(i * 0x0101 + 0x1234);
    // 0x55 + 0x0101 x (0 + 1 + ... + 190) + 191 x 0x1234 = 5553410, modulo 65536.
    EXPECT_EQ(ParameterChecksum(words), 0xBD02);
    // Raising the last word by one raises the checksum by one, so word 190 is part of the sum.
    words[190] = static_cast<uint16_t>(words[190] + 1);
    EXPECT_EQ(ParameterChecksum(words), 0xBD03);
    // Lowering the first word by two takes 0xBD03 to 0xBD01, so word 0 is part of the sum as well.
    words[0] = static_cast<uint16_t>(words[0] - 2);
    EXPECT_EQ(ParameterChecksum(words), 0xBD01);
}

struct ToleranceRow {
    int channel, stray;
    int16_t rangeLow, rangeHigh, strayLow, strayHigh;
};

// The rows follow low = 4 × channel capped at 116 and high = 255 − 4 × channel raised to at least
// 140; the stray band uses 3 × stray in the same way. Channel 29 gives 116 and 139, and the 139 is
// raised to 140.
TEST(Tolerances, DeriveTheBandsFromTheHighBytesOfC2AndC3) {
    const ToleranceRow rows[] = {
        {0, 0, 0, 255, 0, 255},
        {10, 20, 40, 215, 60, 195},
        {28, 38, 112, 143, 114, 141},
        {29, 39, 116, 140, 116, 140},
        {30, 40, 116, 140, 116, 140},
        {255, 255, 116, 140, 116, 140},
    };
    for (const ToleranceRow& row : rows) {
        SCOPED_TRACE(testing::Message() << "channel " << row.channel << " stray " << row.stray);
        RunData run;
        // Nonzero low bytes show that only the high byte is read.
        SetParam(run, 0xC2, static_cast<uint16_t>(row.channel << 8 | 0x7F));  // low bytes do not count
        SetParam(run, 0xC3, static_cast<uint16_t>(row.stray << 8 | 0xFF));
        ApplyTolerances(run);
        EXPECT_EQ(run.channelTolerance, row.channel);
        EXPECT_EQ(run.strayTolerance, row.stray);
        EXPECT_EQ(run.rangeLow, row.rangeLow);
        EXPECT_EQ(run.rangeHigh, row.rangeHigh);
        EXPECT_EQ(run.strayLow, row.strayLow);
        EXPECT_EQ(run.strayHigh, row.strayHigh);
        // The deviation limit is twice the channel tolerance with no cap, so 255 gives 510.
        EXPECT_EQ(DeviationLimit(run), 2 * row.channel);
    }
}

// A fresh RunData starts at the caps, the narrowest bands the rule can produce.
TEST(Tolerances, BeforeAnyLoadTheLimitsAreTheNarrowest) {
    RunData run;
    EXPECT_EQ(run.rangeLow, 116);
    EXPECT_EQ(run.rangeHigh, 140);
    EXPECT_EQ(run.strayLow, 116);
    EXPECT_EQ(run.strayHigh, 140);
}

struct SpreadRow {
    bool wide;
    int b6, b8;
    int16_t rowSum, spread;
};

// The row sum limit is the high byte of 0x8B. In the wide layout the spread limit is the high byte
// of 0xB6 unless that byte is zero; otherwise it is the row sum limit.
TEST(Limits, RowSumIsTheHighByteOf8BAndSpreadDependsOnTheLayout) {
    const SpreadRow rows[] = {
        {true, 12, 50, 50, 12},   // wide: high byte of 0xB6
        {true, 0, 15, 15, 15},    // wide, 0xB6 high byte 0: rowSumLimit
        {false, 12, 20, 20, 20},  // other layout: rowSumLimit whatever 0xB6 holds
        {false, 0, 0, 0, 0},
        {true, 255, 255, 255, 255},
    };
    for (const SpreadRow& row : rows) {
        SCOPED_TRACE(testing::Message() << "wide " << row.wide << " b6 " << row.b6 << " 8b " << row.b8);
        RunData run;
        run.wideLayout = row.wide;
        SetParam(run, 0xB6, static_cast<uint16_t>(row.b6 << 8 | 0x33));
        SetParam(run, 0x8B, static_cast<uint16_t>(row.b8 << 8 | 0x44));
        EXPECT_EQ(RowSumLimit(run), row.rowSum);
        EXPECT_EQ(SpreadLimit(run), row.spread);
    }
}

}  // namespace
}  // namespace calibration
