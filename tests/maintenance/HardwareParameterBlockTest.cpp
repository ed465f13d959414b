// The hardware parameter block's check value, which depends on the used length.
#include <gtest/gtest.h>

#include "update/maintenance/HardwareParameterBlock.h"

using maintenance::HardwareParameterBlock;

TEST(HardwareParameterBlock, CheckValueFollowsTheUsedLength) {
    struct Case { uint16_t length; uint16_t check; bool valid; };
    const Case cases[] = {
        {3, 0, true},         // length outside 4..2046: the check value must be 0
        {3, 0x55, false},
        {4, 0x55, true},      // empty sum: the start value
        {4, 0, false},
        {6, 0x55 + 7 + 9, true},
        {2047, 0, true},
    };
    for (const Case& c : cases) {
        HardwareParameterBlock block;
        block.bytes[4] = 7;
        block.bytes[5] = 9;
        block.bytes[6] = 100;  // beyond length 6, never summed
        block.SetWord(HardwareParameterBlock::kLengthOffset, c.length);
        block.SetWord(HardwareParameterBlock::kCheckOffset, c.check);
        EXPECT_EQ(block.IsValid(), c.valid) << "length " << c.length << " check " << c.check;
    }
}

TEST(HardwareParameterBlock, CheckValueSumsUpToLastUsedByte) {
    HardwareParameterBlock block;
    block.bytes.fill(0xFF);
    block.SetWord(HardwareParameterBlock::kLengthOffset, 2046);
    block.Seal();
    EXPECT_EQ(block.Word(HardwareParameterBlock::kCheckOffset), static_cast<uint16_t>(0x55 + 2042 * 0xFF));
    EXPECT_TRUE(block.IsValid());
}
