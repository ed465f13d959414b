// What a controller of each family is and how its reports read, written out here so that
// a wrong entry in the programs' tables (device/) or in the simulator's own account of
// the controllers shows up, instead of both sides agreeing on it.
#include <gtest/gtest.h>

#include <string_view>

#include "device/ControllerFamilies.h"
#include "device/Reports.h"
#include "simulator/Families.h"
#include "simulator/Reports.h"

namespace devicetest {
namespace {

// One family as these tests know it, kept apart from both sides' tables; pairedLoaderKind is
// checked against the programs' bootLoaderKind, while the simulator side is checked only for the
// application kind, model prefix, display name and companion chips.
struct Family {
    int number;
    int applicationKind;
    int pairedLoaderKind;
    char headerCode;
    std::string_view modelPrefix;
    std::string_view displayName;
    bool companionChips;
};

// Eight families, each row keyed by its family number, which both the programs' lookup and the
// simulator's lookup take.
constexpr Family kFamilies[] = {
    {3100, 4, 2, '1', "ZOVA", "ZOVA3100 Series", false},
    {3400, 5, 1, '2', "LYRAN", "ZOVA3400 Series", false},
    {3500, 6, 3, '3', "P3500-", "ZOVA3500 Series", false},
    {6200, 8, 7, '4', "P6200-", "ZOVA6200 Series", false},
    {3510, 10, 14, '6', "P3510-", "ZOVA3510 Series", true},
    {6210, 11, 15, '7', "P6210-", "ZOVA6210 Series", true},
    {3520, 12, 16, '8', "P3520-", "ZOVA3520 Series", true},
    {6220, 13, 17, '9', "P6220-", "ZOVA6220 Series", true},
};

// The sizes are compared first, so an entry added to or missing from either side fails before the
// per-row checks; sim::Families reports its count through the reference it is given.
TEST(ProductFacts, FamiliesOfTheProgramsAndOfTheSimulatedControllers) {
    ASSERT_EQ(device::kFamilyFacts.size(), std::size(kFamilies));
    int simulated = 0;
    sim::Families(simulated);
    ASSERT_EQ(simulated, static_cast<int>(std::size(kFamilies)));
    for (const Family& f : kFamilies) {
        // Tags every failure inside the loop with the family number, so a wrong row is named in
        // the output.
        SCOPED_TRACE(f.number);
        const device::FamilyFacts* product = device::FamilyFactsByNumber(f.number);
        // ASSERT rather than EXPECT ends the test at a missing family instead of reading through a
        // null pointer.
        ASSERT_NE(product, nullptr);
        EXPECT_EQ(product->applicationKind, f.applicationKind);
        EXPECT_EQ(product->bootLoaderKind, f.pairedLoaderKind);
        EXPECT_EQ(product->headerCode, f.headerCode);
        EXPECT_EQ(product->modelPrefix, f.modelPrefix);
        EXPECT_EQ(product->displayName, f.displayName);
        EXPECT_EQ(product->companionChips, f.companionChips);

        // Each side is held against the same written row, never against the other side, so a wrong
        // value they share still fails.
        const sim::FamilyInfo* controller = sim::FindFamily(f.number);
        ASSERT_NE(controller, nullptr);
        EXPECT_EQ(controller->applicationKind, f.applicationKind);
        EXPECT_EQ(controller->modelPrefix, f.modelPrefix);
        EXPECT_EQ(controller->displayName, f.displayName);
        EXPECT_EQ(controller->companionChips, f.companionChips);
    }
}

// Both sides must place the code at the same byte offsets and read index, index and value at bytes
// 5, 7 and 9; only the simulator names a report id here.
TEST(ProductFacts, ReportCodesAndPlaces) {
    EXPECT_EQ(device::kReportCodeByte, 2u);
    EXPECT_EQ(device::kReportSubCodeByte, 3u);
    EXPECT_EQ(device::kModeReportCode, 0x36);
    EXPECT_EQ(device::kModeReportSubCode, 0x7C);
    EXPECT_EQ(device::kModeReportModeByte, 4u);
    EXPECT_EQ(device::kLinkReportCode, 0x3B);
    EXPECT_EQ(device::kShortResultCode, 0x4A);
    EXPECT_EQ(device::kMutualResultCode, 0x4B);
    EXPECT_EQ(device::kResultFirstIndexOffset, 5u);
    EXPECT_EQ(device::kResultSecondIndexOffset, 7u);
    EXPECT_EQ(device::kResultValueOffset, 9u);

    EXPECT_EQ(sim::report::kVendorReportId, 0x05);
    EXPECT_EQ(sim::report::kModeCode, 0x36);
    EXPECT_EQ(sim::report::kModeSubCode, 0x7C);
    EXPECT_EQ(sim::report::kModeByte, 4u);
    EXPECT_EQ(sim::report::kLinkCode, 0x3B);
    EXPECT_EQ(sim::report::kShortResultCode, 0x4A);
    EXPECT_EQ(sim::report::kMutualResultCode, 0x4B);
    EXPECT_EQ(sim::report::kFirstIndexAt, 5u);
    EXPECT_EQ(sim::report::kSecondIndexAt, 7u);
    EXPECT_EQ(sim::report::kValueAt, 9u);
}

}  // namespace
}  // namespace devicetest
