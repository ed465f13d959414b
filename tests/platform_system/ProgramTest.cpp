/*
 * Tests the program path helpers and the local time source, both of which are process-wide
 * settings that a test must reset when it is done. ReplaceFileName swaps whatever follows the last
 * '/'. SetProgramPath overrides ProgramPath and BesideProgram until it is given an empty path, and
 * SetLocalTimeSource overrides GetLocalTime until it is given an empty function.
 */
#include "platform/system/LocalTime.h"
#include "platform/system/ProgramPath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <tuple>

namespace {

TEST(ProgramPath, FilesBesideTheProgramReplaceItsFileName) {
    struct Case {
        const char* path;
        const char* name;
        const char* expected;
    } cases[] = {
        {"/opt/tervex/TervexAutoUpdate", "TervexUpdate.ini", "/opt/tervex/TervexUpdate.ini"},
        {"/opt/tervex/R3503-66z03_T1.autoupdate", "devcon.exe", "/opt/tervex/devcon.exe"},
        {"/TervexAutoUpdate", "a.35p", "/a.35p"},
        {"/opt/tervex/", "a.35p", "/opt/tervex/a.35p"},
        {"TervexAutoUpdate", "a.35p", "a.35p"},
    };
    // A path ending in '/' gets the name appended, and a path without '/' is replaced whole.
    for (const Case& c : cases) EXPECT_EQ(platform::ReplaceFileName(c.path, c.name), c.expected) << c.path;
}

TEST(ProgramPath, IsTheRunningFileUnlessATestPlacedIt) {
    std::string real = platform::ProgramPath();
    EXPECT_EQ(std::filesystem::path(real).filename(), "platform_system_tests");
    EXPECT_TRUE(std::filesystem::exists(real));

    platform::SetProgramPath("/tmp/station/TervexAutoUpdate");
    EXPECT_EQ(platform::ProgramPath(), "/tmp/station/TervexAutoUpdate");
    EXPECT_EQ(platform::BesideProgram("TervexUpdate.ini"), "/tmp/station/TervexUpdate.ini");
    // The empty path ends the override; without it, later tests would see the placed path.
    platform::SetProgramPath("");
    EXPECT_EQ(platform::ProgramPath(), real);
}

TEST(LocalTime, ComesFromTheInstalledSourceUntilItIsRemoved) {
    platform::SetLocalTimeSource([] { return platform::LocalTime{2026, 3, 4, 9, 5, 7}; });
    platform::LocalTime fixed = platform::GetLocalTime();
    EXPECT_EQ(std::tie(fixed.year, fixed.month, fixed.day, fixed.hour, fixed.minute, fixed.second),
              std::make_tuple(2026, 3, 4, 9, 5, 7));

    // The empty function returns GetLocalTime to the clock, which is checked only against plain
    // ranges.
    platform::SetLocalTimeSource({});
    platform::LocalTime now = platform::GetLocalTime();
    EXPECT_GE(now.year, 2024);
    EXPECT_GE(now.month, 1);
    EXPECT_LE(now.month, 12);
    EXPECT_GE(now.day, 1);
    EXPECT_LE(now.day, 31);
    EXPECT_LE(now.hour, 23);
    EXPECT_LE(now.minute, 59);
    EXPECT_LE(now.second, 59);
}

}  // namespace
