/*
 * Checks the controller family table and the customer names. Every family must be found as the
 * same entry whether it is looked up by number, by file extension, by either controller kind or by
 * header code. Its texts must be built from its number and extension. Unknown inputs return
 * nullptr. CustomerName gives the maker's name for codes 0 and 1, a distinct name for each code up
 * to 130, and an empty view outside that range.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "update/image/ControllerFamily.h"
#include "update/image/CustomerNames.h"

namespace image {
namespace {

TEST(FamilyTable, LookupsByExtensionKindAndHeaderCode)
{
    struct Case {
        int number;
        const char* fileName;
        ControllerKind application, bootLoader;
        char code;
        ImageLayout layout;
    };
    // The file names mix upper and lower case and include a Windows path, so extension lookup has
    // to ignore case and the folder part.
    const Case cases[] = {
        {3100, "a.TVXP", 4, 2, '1', ImageLayout::Block},    {3400, "C:\\fw\\b.34p", 5, 1, '2', ImageLayout::Directory},
        {3500, "c.35P", 6, 3, '3', ImageLayout::Block},     {6200, "d.62p", 8, 7, '4', ImageLayout::Block},
        {3510, "e.351p", 10, 14, '6', ImageLayout::Block},  {6210, "f.621p", 11, 15, '7', ImageLayout::Block},
        {3520, "g.352p", 12, 16, '8', ImageLayout::Block},  {6220, "h.622P", 13, 17, '9', ImageLayout::Block},
    };
    for (const Case& c : cases) {
        const ControllerFamily* family = FamilyByNumber(c.number);
        ASSERT_NE(family, nullptr) << c.number;
        EXPECT_EQ(FamilyByExtension(c.fileName), family) << c.fileName;
        EXPECT_EQ(FamilyByKind(c.application), family) << c.number;
        EXPECT_EQ(FamilyByKind(c.bootLoader), family) << c.number;
        EXPECT_EQ(FamilyByHeaderCode(c.code), family) << c.number;
        EXPECT_EQ(family->applicationKind, c.application);
        EXPECT_EQ(family->bootLoaderKind, c.bootLoader);
        EXPECT_EQ(family->layout, c.layout);
    }
    // Only the final extension counts, so "c.35p.bak" matches nothing, and neither does an empty
    // name.
    for (const char* name : {"a.tvx", "b.34", "c.35p.bak", "", ".5p"})
        EXPECT_EQ(FamilyByExtension(name), nullptr) << name;
    // None of kUnknownKind, 0, k31FCLoaderKind or 18 is the kind of any family.
    for (ControllerKind kind : {kUnknownKind, 0, k31FCLoaderKind, 18})
        EXPECT_EQ(FamilyByKind(kind), nullptr) << kind;
    // No family has header code '5', even though the block reader still names it UNKNOWN.
    EXPECT_EQ(FamilyByHeaderCode('5'), nullptr);
    EXPECT_EQ(FamilyByHeaderCode('0'), nullptr);
}

TEST(FamilyTable, TextsFollowTheFamilyNumber)
{
    // The table must hold exactly eight families, the same eight as the cases above.
    ASSERT_EQ(ControllerFamilies().size(), 8u);
    for (const ControllerFamily& f : ControllerFamilies()) {
        const std::string number = std::to_string(f.number);
        const std::string extension(f.extension);
        EXPECT_EQ(f.displayName, "ZOVA" + number + " Series");
        EXPECT_EQ(f.initialFileName, "*" + extension);
        EXPECT_EQ(f.updateLogLine, "[TervexUpdate] TVC" + number + "\r\n");
        EXPECT_EQ(f.titleLabel, " (TVC" + number + ")");
        EXPECT_EQ(f.dialogFilter, "TVC" + number + " Firmware Image|*" + extension + "|*.*|*.*||");
    }
    // The model prefixes do not follow the number rule, so three of them are checked one by one.
    EXPECT_EQ(FamilyByNumber(3100)->modelPrefix, "ZOVA");
    EXPECT_EQ(FamilyByNumber(3400)->modelPrefix, "LYRAN");
    EXPECT_EQ(FamilyByNumber(6220)->modelPrefix, "P6220-");
}

TEST(CustomerNames, MakerFirstThenDistinctCustomers)
{
    EXPECT_EQ(CustomerName(0), "ZORV");
    EXPECT_EQ(CustomerName(1), "ZORV");
    std::set<std::string_view> names;
    for (int code = 2; code <= 130; ++code) {
        EXPECT_FALSE(CustomerName(code).empty()) << code;
        names.insert(CustomerName(code));
    }
    // The 129 codes from 2 to 130 must give 129 different names, none of them the maker's.
    EXPECT_EQ(names.size(), 129u);
    EXPECT_EQ(names.count("ZORV"), 0u);
    for (int code : {-1, 131, 32767})
        EXPECT_TRUE(CustomerName(code).empty()) << code;
}

}  // namespace
}  // namespace image
