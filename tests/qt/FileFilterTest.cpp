#include <gtest/gtest.h>

#include "platform/qt/FileFilter.h"
#include "platform/qt/QtPrompter.h"

using platform::qt::FileFilterEntry;
using platform::qt::ParseFileFilter;

TEST(FileFilter, ReadsPairsUpToTheEndOfTheList) {
    struct Case {
        const char* filter;
        std::vector<FileFilterEntry> entries;
    };
    const Case cases[] = {
        // The filter used when no controller family applies: its odd field count pairs
        // the patterns with each other.
        {"ZORV Firmware Image|*.tvxp|*.34p|*.62p|*.*|*.*||",
         {{"ZORV Firmware Image", "*.tvxp"}, {"*.34p", "*.62p"}, {"*.*", "*.*"}}},
        {"TVC3500 Firmware Image|*.35p|*.*|*.*||", {{"TVC3500 Firmware Image", "*.35p"}, {"*.*", "*.*"}}},
        // Nothing after the end mark counts.
        {"A|*.a||B|*.b||", {{"A", "*.a"}}},
        // Without the end mark the text's end ends the list; a description without its
        // pattern is dropped.
        {"A|*.a|B|*.b", {{"A", "*.a"}, {"B", "*.b"}}},
        {"A|*.a|B", {{"A", "*.a"}}},
        {"A||", {}},
        {"", {}},
        {"|*.a||", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseFileFilter(c.filter), c.entries) << c.filter;
}

TEST(FileFilter, QtFiltersKeepTheDescriptionAndOfferAWildcardInitialNameFirst) {
    QStringList filters = platform::qt::NameFilters("ZORV Firmware Image|*.tvxp|*.34p|*.62p|*.*|*.*||",
                                                    "*.tvxp; *.34p; *.35p; *.62p;");
    EXPECT_EQ(filters, QStringList({"*.tvxp; *.34p; *.35p; *.62p; (*.tvxp *.34p *.35p *.62p)",
                                    "ZORV Firmware Image (*.tvxp)", "*.34p (*.62p)", "*.* (*.*)"}));
    // A plain initial name is a file to select, not a filter.
    EXPECT_EQ(platform::qt::NameFilters("TVC3100 Firmware Image|*.tvxp|*.*|*.*||", "R3503.tvxp"),
              QStringList({"TVC3100 Firmware Image (*.tvxp)", "*.* (*.*)"}));
}
