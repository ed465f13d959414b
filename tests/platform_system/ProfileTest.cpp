/*
 * Tests reading and writing INI-style settings files. ReadProfileString looks up a section and key
 * without regard to case and returns the value, or the fallback, cut to the caller's buffer, along
 * with its length. ReadProfileSectionNames lists section headers in file order. WriteProfileString
 * changes or adds one key, keeps every other byte of the file, and refuses input that would break
 * the line structure. A bare file name resolves through ProfilePath to a per-user config folder.
 */
#include "platform/system/Profile.h"

#include "tests/platform_system/ScopedEnvironment.h"
#include "tests/platform_system/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// A settings file as a line engineer edits it: byte-order mark, CRLF, comments,
// blanks around names and values, quotes, an empty value, a line without '='.
const std::string kStationFile =
    "\xEF\xBB\xBF[FW_UPDATE_PARAM]\r\n"
    "; written by the line\r\n"
    "AutoRun=0\r\n"
    "  RetryCnt = 2  \r\n"
    "CaseName=\"Orbis T2\"\r\n"
    "Quoted='single'\r\n"
    "Half=\"open\r\n"
    "Empty=\r\n"
    "Inline=1 ; stays part of the value\r\n"
    ";AutoExit=1\r\n"
    "NoEquals\r\n"
    "\r\n"
    "[ Other ]\r\n"
    "AutoRun=1\r\n";

class ProfileTest : public ::testing::Test {
protected:
    CTempFolder temp;
    // value starts as garbage so a read that fails to replace it is caught. bufferSize includes
    // room for a terminating NUL, so the default of 255 allows 254 characters.
    std::string Read(const std::string& section, const std::string& key, const std::string& fallback,
                     const std::string& file, uint32_t bufferSize = 255) {
        std::string value = "garbage";
        uint32_t length = platform::ReadProfileString(section, key, fallback, value, bufferSize, file);
        EXPECT_EQ(length, value.size());
        return value;
    }
};

TEST_F(ProfileTest, ReadsValuesAsTheStationPcsDo) {
    std::string file = temp.Write("TervexUpdate.ini", kStationFile);
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    } cases[] = {
        {"FW_UPDATE_PARAM", "AutoRun", "0"},
        {"fw_update_param", "AUTORUN", "0"},           // names match without regard to case
        {"FW_UPDATE_PARAM", "RetryCnt", "2"},          // blanks around name and value trimmed
        {"FW_UPDATE_PARAM", "CaseName", "Orbis T2"},   // surrounding quotes removed
        {"FW_UPDATE_PARAM", "Quoted", "single"},
        {"FW_UPDATE_PARAM", "Half", "\"open"},         // a lone quote stays
        {"FW_UPDATE_PARAM", "Empty", ""},              // present but empty: not the default
        {"FW_UPDATE_PARAM", "Inline", "1 ; stays part of the value"},
        {"FW_UPDATE_PARAM", "AutoExit", "default"},    // commented out
        {"FW_UPDATE_PARAM", "NoEquals", "default"},
        {"FW_UPDATE_PARAM", "Missing", "default"},
        {"Other", "AutoRun", "1"},                     // "[ Other ]" names section Other
        {"Nowhere", "AutoRun", "default"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Read(c.section, c.key, "default", file), c.expected) << c.section << "/" << c.key;
    // A missing file gives the fallback.
    EXPECT_EQ(Read("FW_UPDATE_PARAM", "AutoRun", "default", temp.Path("absent.ini")), "default");
}

TEST_F(ProfileTest, ValuesAreCutToTheCallersBuffer) {
    std::string file = temp.Write("long.ini", "[S]\nLong=" + std::string(300, 'x') + "\n");
    // At most bufferSize - 1 characters come back: 255 gives 254, 11 gives 10, and 1 and 0 give
    // nothing. A long fallback is cut the same way.
    EXPECT_EQ(Read("S", "Long", "", file), std::string(254, 'x'));
    EXPECT_EQ(Read("S", "Long", "", file, 11), std::string(10, 'x'));
    EXPECT_EQ(Read("S", "Long", "", file, 1), "");
    EXPECT_EQ(Read("S", "Long", "", file, 0), "");
    EXPECT_EQ(Read("S", "Absent", std::string(300, 'd'), file), std::string(254, 'd'));
}

TEST_F(ProfileTest, SectionNamesComeInFileOrder) {
    // [ b ] is trimmed to b. [], [Broken and ;[Comment] are not sections. The repeated [A] is
    // listed again, and [C] counts even without a final line break.
    std::string file = temp.Write("names.ini", "[A]\r\nx=1\r\n[ b ]\r\n[]\r\n[Broken\r\n;[Comment]\r\n[A]\r\n[C]");
    std::vector<std::string> names = {"stale"};
    // The count includes each name's NUL: A, b, A and C take 2 each, making 8. The stale entry is
    // replaced, not kept.
    EXPECT_EQ(platform::ReadProfileSectionNames(names, 500, file), 8u);
    EXPECT_EQ(names, (std::vector<std::string>{"A", "b", "A", "C"}));

    // An absent file gives 0 and an empty list.
    EXPECT_EQ(platform::ReadProfileSectionNames(names, 500, temp.Path("absent.ini")), 0u);
    EXPECT_TRUE(names.empty());
}

TEST_F(ProfileTest, SectionNamesBeyondTheListBufferAreNotSeen) {
    // Each "Section_NNN" takes 12 characters of the list with its NUL; the list's own
    // closing NUL must fit too, so 41 names (492 characters) fit into 500.
    std::string text;
    // Sixty sections, Section_100 to Section_159.
    for (int i = 0; i < 60; ++i) text += "[Section_" + std::to_string(100 + i) + "]\nKey=" + std::to_string(i) + "\n";
    std::string file = temp.Write("many.ini", text);
    std::vector<std::string> names;
    // 41 names fill 492 characters and leave room for the closing NUL; a 42nd would need 504 + 1.
    EXPECT_EQ(platform::ReadProfileSectionNames(names, 500, file), 492u);
    ASSERT_EQ(names.size(), 41u);
    EXPECT_EQ(names.front(), "Section_100");
    EXPECT_EQ(names.back(), "Section_140");
    // The name that would be cut by the end of the list is left out, not shortened.
    EXPECT_EQ(platform::ReadProfileSectionNames(names, 20, file), 12u);
    EXPECT_EQ(names, std::vector<std::string>{"Section_100"});
}

TEST_F(ProfileTest, WritingAKeyChangesOnlyItsValue) {
    std::string file = temp.Write("TervexUpdate.ini", kStationFile);
    // Section and key match without regard to case, yet the line keeps its spelling AutoRun. 9 is
    // the length of AutoRun=0.
    ASSERT_TRUE(platform::WriteProfileString("fw_update_param", "autorun", "C:\\images\\new.35p", file));
    std::string expected = kStationFile;
    expected.replace(expected.find("AutoRun=0"), 9, "AutoRun=C:\\images\\new.35p");
    EXPECT_EQ(CTempFolder::Read(file), expected);

    ASSERT_TRUE(platform::WriteProfileString("FW_UPDATE_PARAM", "RetryCnt", "", file));
    // The blanks around name and value are dropped from the rewritten line. 14 is the length of
    // RetryCnt = 2 with its two trailing blanks, and the CRLF is kept.
    expected.replace(expected.find("RetryCnt = 2  "), 14, "RetryCnt=");
    EXPECT_EQ(CTempFolder::Read(file), expected);
}

TEST_F(ProfileTest, WritingAddsKeySectionAndFileWhenMissing) {
    std::string file = temp.Write("TervexUpdate.ini", kStationFile);
    ASSERT_TRUE(platform::WriteProfileString("FW_UPDATE_PARAM", "PreLoadImageName", "/images/a.35p", file));
    std::string expected = kStationFile;
    // The new key goes after the section's last line and before the blank line that precedes [
    // Other ]. That is why find looks for the CRLF of that blank line.
    expected.insert(expected.find("\r\n[ Other ]"), "PreLoadImageName=/images/a.35p\r\n");
    EXPECT_EQ(CTempFolder::Read(file), expected);

    ASSERT_TRUE(platform::WriteProfileString("New", "Key", "v", file));
    // A missing section is appended at the end in the file's CRLF style.
    expected += "[New]\r\nKey=v\r\n";
    EXPECT_EQ(CTempFolder::Read(file), expected);

    // A file without a final line break, in LF style, gets one before the new lines.
    std::string unix = temp.Write("unix.ini", "[A]\nx=1");
    ASSERT_TRUE(platform::WriteProfileString("A", "y", "2", unix));
    ASSERT_TRUE(platform::WriteProfileString("B", "z", "3", unix));
    // Both additions use LF, and a line break is added after x=1 first.
    EXPECT_EQ(CTempFolder::Read(unix), "[A]\nx=1\ny=2\n[B]\nz=3\n");

    std::string fresh = temp.Path("fresh.ini");
    ASSERT_TRUE(platform::WriteProfileString("TervexWorks", "Declaration and Disclaimer", "Accept", fresh));
    // A new file is written with CRLF.
    EXPECT_EQ(CTempFolder::Read(fresh), "[TervexWorks]\r\nDeclaration and Disclaimer=Accept\r\n");
}

TEST_F(ProfileTest, ReplacingTheFileKeepsItsPermissionsAndLeavesNoTemporaryFile) {
    std::string file = temp.Write("TervexUpdate.ini", kStationFile);
    // 0640 differs from the usual default, so a replacement created with default permissions would
    // be noticed.
    ASSERT_EQ(chmod(file.c_str(), 0640), 0);
    ASSERT_TRUE(platform::WriteProfileString("FW_UPDATE_PARAM", "AutoRun", "1", file));
    struct stat info{};
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    // The 07777 mask also covers the setuid, setgid and sticky bits.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    int entries = 0;
    // Only the settings file may remain; any temporary file used for the replacement must be gone.
    for (const auto& entry : std::filesystem::directory_iterator(temp.Folder())) {
        EXPECT_EQ(entry.path().filename(), "TervexUpdate.ini");
        ++entries;
    }
    EXPECT_EQ(entries, 1);
}

TEST_F(ProfileTest, RefusesWhatCannotBeStoredAndKeepsTheFile) {
    std::string file = temp.Write("TervexUpdate.ini", kStationFile);
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    } refused[] = {
        {"FW_UPDATE_PARAM", "PreLoadImageName", "/images/a.35p\r\nAutoRun=0"},  // would add a key
        {"FW_UPDATE_PARAM", "PreLoadImageName", "a\nb"},
        {"FW_UPDATE_PARAM", "Auto=Run", "1"},
        {"FW_UPDATE_PARAM", "", "1"},
        {"FW]UPDATE", "AutoRun", "1"},
        {"", "AutoRun", "1"},
        {"A\nB", "AutoRun", "1"},
    };
    // The refused inputs are: values with a line break, keys containing = or empty, and sections
    // containing ], empty or with a line break. After all seven, the file is unchanged byte for
    // byte.
    for (const Case& c : refused) EXPECT_FALSE(platform::WriteProfileString(c.section, c.key, c.value, file)) << c.value;
    EXPECT_EQ(CTempFolder::Read(file), kStationFile);

    // A path that cannot be read as a file is never replaced.
    std::filesystem::create_directory(temp.Path("folder.ini"));
    // A folder at the path makes the write fail, and the folder is left as it was.
    EXPECT_FALSE(platform::WriteProfileString("S", "K", "V", temp.Path("folder.ini")));
    EXPECT_TRUE(std::filesystem::is_directory(temp.Path("folder.ini")));
}

TEST_F(ProfileTest, BareNamesLiveInThePerUserFolder) {
    CScopedEnvironment config("XDG_CONFIG_HOME", temp.Path("config"));

    // A bare name goes to a subfolder of XDG_CONFIG_HOME.
    EXPECT_EQ(platform::ProfilePath("TervexWorks.ini"), temp.Path("config") + "/tervex/TervexWorks.ini");
    EXPECT_EQ(Read("TervexWorks", "Declaration and Disclaimer", "", "TervexWorks.ini"), "");
    EXPECT_FALSE(std::filesystem::exists(temp.Path("config")));  // reading creates nothing

    // Writing creates the missing folders and the file, using CRLF.
    ASSERT_TRUE(platform::WriteProfileString("TervexWorks", "Declaration and Disclaimer", "Accept", "TervexWorks.ini"));
    EXPECT_EQ(CTempFolder::Read(temp.Path("config") + "/tervex/TervexWorks.ini"),
              "[TervexWorks]\r\nDeclaration and Disclaimer=Accept\r\n");
    // The value reads back with the names given in a different case.
    EXPECT_EQ(Read("tervexworks", "declaration and disclaimer", "", "TervexWorks.ini"), "Accept");

    // A config home that is not an absolute path does not count; the home folder's does.
    CScopedEnvironment relative("XDG_CONFIG_HOME", "relative");
    CScopedEnvironment home("HOME", temp.Path("home"));
    // With XDG_CONFIG_HOME relative, HOME/.config is used instead.
    EXPECT_EQ(platform::ProfilePath("TervexWorks.ini"), temp.Path("home") + "/.config/tervex/TervexWorks.ini");
}

}  // namespace
