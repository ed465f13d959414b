/*
 * Checks CIniFile against files written into a temporary folder. It covers reading a key, listing
 * sections and writing one key. After each call the test checks lastResult: for a read it is the
 * number of characters read, and for a write it is 1 if the write succeeded and 0 if it was
 * refused.
 */
#include "update/settings/IniFile.h"

#include "tests/platform_system/TempFolder.h"

#include <gtest/gtest.h>

namespace {

TEST(IniFile, ReadsValuesCutTo254AndCountsWhatItRead) {
    CTempFolder temp;
    CIniFile ini(temp.Write("TervexUpdate.ini", "[FW_UPDATE_PARAM]\r\nReg=ref.bin\r\nLong=" + std::string(400, 'L') +
                                                    "\r\nEmpty=\r\n"));
    // Lower-case section and key names still find Reg under [FW_UPDATE_PARAM].
    EXPECT_EQ(ini.ReadString("fw_update_param", "reg"), "ref.bin");
    EXPECT_EQ(ini.lastResult, 7);
    // A 400-character value comes back as its first 254 characters.
    EXPECT_EQ(ini.ReadString("FW_UPDATE_PARAM", "Long"), std::string(254, 'L'));
    EXPECT_EQ(ini.lastResult, 254);
    EXPECT_EQ(ini.ReadString("FW_UPDATE_PARAM", "Empty"), "");
    EXPECT_EQ(ini.lastResult, 0);
    // A missing key and an empty one both give "" with a count of 0, so lastResult cannot tell
    // them apart.
    EXPECT_EQ(ini.ReadString("FW_UPDATE_PARAM", "Missing"), "");
    EXPECT_EQ(ini.lastResult, 0);
}

TEST(IniFile, SectionNamesAreRefreshedOnEveryCall) {
    CTempFolder temp;
    std::string path = temp.Write("TervexUpdate.ini", "[A]\n[B]\n");
    CIniFile ini(path);
    // The member stays empty until GetSectionNames fills it.
    EXPECT_TRUE(ini.sectionNames.empty());
    EXPECT_EQ(ini.GetSectionNames(), (std::vector<std::string>{"A", "B"}));
    temp.Write("TervexUpdate.ini", "[C]\n");
    // The file is read again on each call, so the rewrite shows at once.
    EXPECT_EQ(ini.GetSectionNames(), std::vector<std::string>{"C"});
    std::filesystem::remove(path);
    EXPECT_TRUE(ini.GetSectionNames().empty());
    EXPECT_TRUE(ini.sectionNames.empty());
}

TEST(IniFile, WritesOneKeyAndReportsTheOutcome) {
    CTempFolder temp;
    std::string path = temp.Write("TervexUpdate.ini", "[FW_UPDATE_PARAM]\r\nPreLoadImage=1\r\n");
    CIniFile ini(path);
    EXPECT_TRUE(ini.WriteString("FW_UPDATE_PARAM", "PreLoadImageName", "/images/R3503-66z03_T1.35p"));
    EXPECT_EQ(ini.lastResult, 1);
    EXPECT_EQ(CTempFolder::Read(path),
              "[FW_UPDATE_PARAM]\r\nPreLoadImage=1\r\nPreLoadImageName=/images/R3503-66z03_T1.35p\r\n");
    // A value holding a line break is refused, and the stored value stays as it was.
    EXPECT_FALSE(ini.WriteString("FW_UPDATE_PARAM", "PreLoadImageName", "/images/a\nAutoRun=0"));
    EXPECT_EQ(ini.lastResult, 0);
    EXPECT_EQ(ini.ReadString("FW_UPDATE_PARAM", "PreLoadImageName"), "/images/R3503-66z03_T1.35p");
}

}  // namespace
