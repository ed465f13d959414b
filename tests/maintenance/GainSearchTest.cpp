// The gain search on its own, with chip models given as functions of the gain.
#include <gtest/gtest.h>

#include "update/maintenance/GainSearch.h"

using maintenance::GainSearchFailed;
using maintenance::SearchGain;

namespace {

// A chip whose reading falls as the gain rises, as the companion chips' ADC does. It
// stops answering after 64 readings, so a runaway search fails the test, not hangs it.
maintenance::GainReader Falling(int perStep, int offset) {
    return [=, reads = 0](uint8_t gain, int16_t& value) mutable {
        value = static_cast<int16_t>(offset - perStep * gain);
        return ++reads <= 64;
    };
}

}  // namespace

TEST(GainSearch, EndsWithinEightReadingsForEveryTargetAndTolerance) {
    for (int target = -32768; target <= 32767; target += 7) {
        for (int divisor : {40, 200, 500}) {
            const auto result = SearchGain(static_cast<int16_t>(target), divisor, Falling(70, 17000));
            ASSERT_FALSE(result.accessFailed) << "target " << target << " divisor " << divisor;
            ASSERT_LE(result.readings, 8) << "target " << target << " divisor " << divisor;
        }
    }
}

TEST(GainSearch, ExactHitBelowZeroEndsTheSearch) {
    // At a target of -200 a reading of -200 neither meets the tolerance (-200/200 = -1)
    // nor moves the interval: without a stop the search would read forever.
    int reads = 0;
    const auto result = SearchGain(-200, 200, [&](uint8_t gain, int16_t& value) {
        ++reads;
        value = -200;
        return gain != 0 || reads < 100;  // a runaway loop ends the test instead of hanging
    });
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(result.deviation, 0);
    EXPECT_EQ(result.gain, 128);
    EXPECT_TRUE(GainSearchFailed(result, -200, 40));  // a target at or below zero never passes
}

TEST(GainSearch, StopsAtTheFirstReadingWithinTheTolerance) {
    // Readings 40 per gain step down from 10240: gain 128 reads 5120, 64 reads 7680,
    // 32 reads 8960, 16 reads 9600, 24 reads 9280 (80 away, over 46), 28 reads 9120,
    // 26 reads 9200.
    std::vector<int> gains;
    const auto result = SearchGain(9200, 200, [&](uint8_t gain, int16_t& value) {
        gains.push_back(gain);
        value = static_cast<int16_t>(40 * (256 - gain));
        return true;
    });
    EXPECT_EQ(gains, (std::vector<int>{128, 64, 32, 16, 24, 28, 26}));
    EXPECT_EQ(result.gain, 26);
    EXPECT_EQ(result.value, 9200);
    EXPECT_FALSE(GainSearchFailed(result, 9200, 40));
}

TEST(GainSearch, FailLimitCountsTheBoundaryAsFailed) {
    maintenance::GainSearchResult result;
    struct Case { int deviation; int divisor; bool failed; };
    for (const Case c : {Case{229, 40, false}, Case{230, 40, true}, Case{45, 200, false}, Case{46, 200, true}}) {
        result.deviation = c.deviation;
        EXPECT_EQ(GainSearchFailed(result, 9200, c.divisor), c.failed) << c.deviation << "/" << c.divisor;
    }
}

TEST(GainSearch, FailedReadingEndsTheSearch) {
    int reads = 0;
    const auto result = SearchGain(9200, 200, [&](uint8_t, int16_t& value) {
        value = 0;
        return ++reads < 3;
    });
    EXPECT_TRUE(result.accessFailed);
    EXPECT_EQ(reads, 3);
}
