// The hardware parameter block's check value and the all-or-nothing file write.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "update/maintenance/AtomicFile.h"
#include "update/maintenance/HardwareParameterBlock.h"

using maintenance::HardwareParameterBlock;
namespace fs = std::filesystem;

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

class AtomicFile : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("tervex-atomic-" + std::to_string(::getpid()));
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
    fs::path folder;
};

TEST_F(AtomicFile, ReplacesTheFileWholeAndLeavesNoTemporary) {
    const fs::path target = folder / "log.chk";
    const std::vector<uint8_t> first(1028, 0x11), second{1, 2, 3};
    ASSERT_TRUE(maintenance::WriteFileAtomically(target.string(), first));
    ASSERT_TRUE(maintenance::WriteFileAtomically(target.string(), second));
    std::ifstream in(target, std::ios::binary);
    EXPECT_EQ(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}), second);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

TEST_F(AtomicFile, FailsWhenTheFolderIsMissing) {
    const std::vector<uint8_t> data(4, 0);
    EXPECT_FALSE(maintenance::WriteFileAtomically((folder / "gone" / "log.chk").string(), data));
}
