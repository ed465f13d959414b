// The model code of the update record by kind: the model name must carry its family's
// prefix, which is cut off before the code is read. The prefixes are written out here.
#include <gtest/gtest.h>

#include "update/engine/UpdateRecord.h"

namespace engine {
namespace {

TEST(UpdateRecordCodes, ModelCodeOnlyBehindTheFamilysOwnPrefix) {
    struct Case {
        image::ControllerKind kind;
        const char* ownModel;    // carries the family's prefix
        uint16_t code;
        const char* otherModel;  // carries another family's prefix: the code stays 0
    };
    const Case cases[] = {
        {4, "ZOVA3100", 0x3100, "LYRAN3400"},     {5, "LYRAN3400", 0x3400, "ZOVA3100"},
        {6, "P3500-0A1B", 0x0A1B, "P3510-0A1B"},  {8, "P6200-0A1B", 0x0A1B, "P6210-0A1B"},
        {10, "P3510-0A1B", 0x0A1B, "P3520-0A1B"}, {11, "P6210-0A1B", 0x0A1B, "P6220-0A1B"},
        {12, "P3520-0A1B", 0x0A1B, "P3510-0A1B"}, {13, "P6220-0A1B", 0x0A1B, "P6210-0A1B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(RecordWord(BuildUpdateRecord(c.kind, c.ownModel, "0102", 0, {}), kRecordModelBefore), c.code);
        EXPECT_EQ(RecordWord(BuildUpdateRecord(c.kind, c.otherModel, "0102", 0, {}), kRecordModelBefore), 0);
        EXPECT_EQ(RecordWord(BuildUpdateRecord(c.kind, c.otherModel, "0102", 0, {}), kRecordVersionBefore), 0x0102);
    }
}

}  // namespace
}  // namespace engine
