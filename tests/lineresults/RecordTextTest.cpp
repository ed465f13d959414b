// Record texts compressed for the database and read back: byte for byte, with the line's
// dictionary or without, and a damaged one refused rather than read back wrong.
#include <gtest/gtest.h>

#include <random>

#include "tools/linegen/SyntheticLine.h"
#include "tools/lineresults/RecordText.h"

namespace lineresults::test {
namespace {

std::string Unpacked(std::string_view stored, std::string_view dictionary, bool& unpacked, std::string& error) {
    std::string text;
    unpacked = UnpackRecord(stored, dictionary, text, error);
    return text;
}

TEST(RecordText, ReadsBackWhatItKeptByteForByte) {
    std::mt19937_64 random(3);
    std::vector<std::string> samples;
    for (int i = 0; i < 40; ++i) samples.push_back(linegen::RunRecord(static_cast<linegen::RunFault>(i % 10), random));
    const auto dictionary = CTextDictionary::Train(samples);
    ASSERT_NE(dictionary, nullptr);
    EXPECT_EQ(CTextDictionary::Train({samples.begin(), samples.begin() + 3}), nullptr);  // too few to train on

    std::string lf = samples[5], bytes;
    std::erase(lf, '\r');
    for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
    const std::string texts[] = {samples[0], lf, bytes + bytes, std::string("\0\r\n\r\r\n", 6), ""};
    CRecordPacker packer;
    for (const CTextDictionary* with : {static_cast<const CTextDictionary*>(nullptr), dictionary.get()}) {
        packer.Use(with);
        for (const std::string& text : texts) {
            std::string stored, error;
            ASSERT_TRUE(packer.Pack(text, stored, error)) << error;
            EXPECT_EQ(DictionaryOf(stored), with ? with->Id() : 0u);
            bool unpacked = false;
            EXPECT_EQ(Unpacked(stored, with ? with->Bytes() : "", unpacked, error), text);
            EXPECT_TRUE(unpacked) << error;
        }
    }
    // A record of a few kilobytes is kept in a fraction of its size, far smaller with the dictionary.
    std::string alone, shared, error;
    packer.Use(nullptr);
    ASSERT_TRUE(packer.Pack(samples[0], alone, error));
    packer.Use(dictionary.get());
    ASSERT_TRUE(packer.Pack(samples[0], shared, error));
    EXPECT_LT(alone.size() * 3, samples[0].size());
    EXPECT_LT(shared.size() * 2, alone.size());
}

// Plain bytes, as collects of an earlier version kept them, read back as they are; a frame
// cut short, with a byte changed, or read with another dictionary is refused.
TEST(RecordText, KeepsPlainTextsAndRefusesDamagedFrames) {
    std::mt19937_64 random(5);
    std::vector<std::string> samples;
    for (int i = 0; i < 40; ++i) samples.push_back(linegen::RunRecord(linegen::RunFault::Cell, random));
    const auto dictionary = CTextDictionary::Train(samples);
    ASSERT_NE(dictionary, nullptr);
    CRecordPacker packer;
    packer.Use(dictionary.get());
    std::string stored, error;
    ASSERT_TRUE(packer.Pack(samples[1], stored, error)) << error;

    bool unpacked = false;
    EXPECT_EQ(Unpacked(samples[1], "", unpacked, error), samples[1]);
    EXPECT_TRUE(unpacked);
    std::string changed = stored;
    changed[changed.size() / 2] = static_cast<char>(changed[changed.size() / 2] ^ 0x10);
    const struct {
        std::string stored, dictionary;
    } damaged[] = {
        {stored.substr(0, stored.size() - 1), dictionary->Bytes()},
        {stored.substr(0, 8), dictionary->Bytes()},
        {changed, dictionary->Bytes()},
        {stored, ""},
    };
    for (const auto& d : damaged) {
        error.clear();
        EXPECT_EQ(Unpacked(d.stored, d.dictionary, unpacked, error), "");
        EXPECT_FALSE(unpacked) << &d - damaged;
        EXPECT_NE(error.find("a stored record is damaged"), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace lineresults::test
