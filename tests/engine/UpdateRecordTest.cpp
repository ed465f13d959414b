// The update record byte by byte, its helpers, and the system test of the report mode.
#include <gtest/gtest.h>

#include "update/engine/UpdateRecord.h"

namespace engine {
namespace {

// Reads the first four letters or digits, skipping other characters; each letter counts as its
// code minus 55. For "0x85A0" it reads 0, x, 8, 5, giving 0, then 65, then 65*16+8 = 0x418, then
// 0x418*16+5 = 0x4185. If fewer than four such characters exist, the result is 0xFFFF.
TEST(ParseHex16Test, TakesTheFirstLettersAndDigits) {
    EXPECT_EQ(ParseHex16("1.0.2.3", 4), 0x1023);
    EXPECT_EQ(ParseHex16("A-B-C-D-E", 4), 0xABCD);
    EXPECT_EQ(ParseHex16("0x85A0", 4), 0x4185);  // a lower-case x counts 120 - 55
    EXPECT_EQ(ParseHex16("1.2.3", 4), 0xFFFF);   // the text ends first
    EXPECT_EQ(ParseHex16("", 4), 0xFFFF);
}

// The answer is true from 6.1 on; any major version above 6 counts whatever its minor.
TEST(IsWindows7OrLaterTest, FromVersionSixOneOn) {
    struct Case { uint32_t major, minor; bool expected; };
    for (const Case& c : {Case{5, 1, false}, Case{6, 0, false}, Case{6, 1, true}, Case{6, 2, true},
                          Case{6, 3, true}, Case{10, 0, true}})
        EXPECT_EQ(IsWindows7OrLater(c.major, c.minor), c.expected) << c.major << "." << c.minor;
    EXPECT_TRUE(IsWindows7OrLater());  // this platform answers 10.0
}

// Model code 0x1234 is the part of "P3500-1234" after the prefix. Version 0x03AB comes from 0, 3,
// A, B in "03-ABC", and the text from the dash on is kept as "-ABC". The date bytes are 26, 3 and
// 14 for 2026-3-14. Everything from the erase time through the status is 0xFF, and everything
// after it is 0.
TEST(UpdateRecordTest, ApplicationControllerRecordBeforeTheUpdate) {
    const UpdateRecord record = BuildUpdateRecord(6, "P3500-1234", "03-ABC", 0x0100, {2026, 3, 14, 9, 5, 7});
    EXPECT_EQ(RecordWord(record, 0), 0);
    EXPECT_EQ(RecordWord(record, kRecordMagic), 0x2295);
    EXPECT_EQ(RecordWord(record, kRecordCustomer), static_cast<uint16_t>(FindCustomerInTitle()));
    EXPECT_EQ(RecordWord(record, kRecordDeviceValue), 0x0100);
    EXPECT_EQ(RecordWord(record, kRecordModelBefore), 0x1234);
    EXPECT_EQ(RecordWord(record, kRecordVersionBefore), 0x03AB);
    EXPECT_EQ(RecordWord(record, kRecordReserved), 0xFFFF);
    EXPECT_EQ(RecordWord(record, kRecordModelAfter), 0);
    EXPECT_EQ(RecordWord(record, kRecordAfterMark), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&record[kRecordTextBefore])), "-ABC");
    EXPECT_EQ(record[kRecordTextAfter], 0);
    EXPECT_EQ(record[kRecordDate], 26);
    EXPECT_EQ(record[kRecordDate + 1], 3);
    EXPECT_EQ(record[kRecordDate + 2], 14);
    for (size_t i = kRecordEraseTime; i <= kRecordStatus; ++i) EXPECT_EQ(record[i], 0xFF) << i;
    for (size_t i = kRecordStatus + 1; i < record.size(); ++i) EXPECT_EQ(record[i], 0) << i;
}

// Loader kinds 3, 7 and 15 get fixed model codes and the text "LOADER". For kind 8, "-LONGSUFFIX"
// is cut to "-LONGSU", and the text field's last byte stays 0.
TEST(UpdateRecordTest, CodesByKind) {
    struct Case {
        image::ControllerKind kind;
        const char* model;
        const char* version;
        uint16_t modelCode, versionCode;
        const char* suffix;
    };
    const Case cases[] = {
        {3, "", "", 0x35FF, 0, "LOADER"},       {7, "", "", 0x62FF, 0, "LOADER"},
        {15, "", "", 0x62FF, 0, "LOADER"},      {6, "R3503-66", "0345", 0, 0x0345, ""},  // no prefix: model code stays 0
        {8, "P6200-0A1B", "1.2.3.4-LONGSUFFIX", 0x0A1B, 0x1234, "-LONGSU"},
        {17, "P6220-0001", "0101", 0, 0, ""},   // neither loader codes nor names
    };
    for (const Case& c : cases) {
        const UpdateRecord record = BuildUpdateRecord(c.kind, c.model, c.version, 0, {});
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(RecordWord(record, kRecordModelBefore), c.modelCode);
        EXPECT_EQ(RecordWord(record, kRecordVersionBefore), c.versionCode);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&record[kRecordTextBefore])), c.suffix);
        EXPECT_EQ(record[kRecordTextBefore + kRecordTextSize - 1], 0);
    }
    // Kind 17 builds a record but does not keep one; kind 6 keeps one.
    EXPECT_TRUE(KeepsUpdateRecord(6));
    EXPECT_FALSE(KeepsUpdateRecord(17));
    EXPECT_TRUE(BuildsUpdateRecord(17));
}

// A title without a known customer gives -1.
TEST(UpdateRecordTest, CustomerCodeOfTheTitle) {
    EXPECT_EQ(FindCustomerInTitle("no maker here"), -1);
    EXPECT_EQ(FindCustomerInTitle("made by ZORV"), 0);
}

}  // namespace
}  // namespace engine
