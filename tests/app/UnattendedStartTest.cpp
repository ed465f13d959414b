// Start-up when nobody can answer (off screen), a lock that cannot be taken, and the
// exit code of a window closed without a quit request.
#include <gtest/gtest.h>

#include <string>

#include "platform/EventLoop.h"
#include "platform/system/InstanceLock.h"
#include "tests/app/QuittingPage.h"
#include "tests/app/Station.h"
#include "update/app/UpdateApp.h"

using namespace platform;

// With nobody able to answer, nothing waits. A second copy's box is answered OK at once. A missing
// or denied answer ends as not accepted, and only a stored Accept reaches the page, which quits
// with 1. No window, no recorded prompt and a clock still at 0 confirm this for each case.
TEST(UnattendedStart, OffScreenEveryGateEndsAtOnceWithExitCode0) {
    struct Case {
        const char* name;
        bool otherCopyRuns;
        const char* remembered;  // the remembered declaration answer, nullptr: none
        int exitCode;
        int pages;
        const char* line;  // a debug line the run writes
    };
    const Case cases[] = {
        {"second copy", true, "Accept", 0, 0,
         "Message box \"Warning!\" answered OK at once: no display to answer it\r\n"},
        {"no remembered answer", false, nullptr, 0, 0,
         "[TervexUpdate] Declaration not accepted: a display is needed to answer it.\r\n"},
        {"a remembered Deny", false, "Deny", 0, 0,
         "[TervexUpdate] Declaration not accepted: a display is needed to answer it.\r\n"},
        {"a remembered Accept", false, "Accept", 1, 1, "Accept: 1\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CStation station;
        station.backend.SetSomeoneCanAnswer(false);
        if (c.remembered) station.RememberAnswer(c.remembered);
        std::optional<CInstanceLock> running;
        if (c.otherCopyRuns) running.emplace("TERVEX_UPDATE", station.LockFolder());
        CUpdateApp app(Pages(1));
        app.lockFolder = station.LockFolder();

        EXPECT_EQ(app.InitInstance(), c.exitCode);
        EXPECT_EQ(CQuittingPage::initialised, c.pages);
        EXPECT_TRUE(station.Logged(c.line));
        // "Deny: 0" appears for every exit-0 case except the second copy, which stops at the lock
        // before the declaration.
        EXPECT_EQ(station.Logged("Deny: 0\r\n"), c.exitCode == 0 && !c.otherCopyRuns);
        EXPECT_FALSE(station.Logged("[TervexTester] ZORV Thread Exit\r\n"));  // no window was made
        EXPECT_TRUE(station.backend.ScriptedPrompter().Prompts().empty());
        EXPECT_EQ(station.backend.VirtualClock().NowMs(), 0u);
    }
}

// The lock folder's parent does not exist, so the lock cannot be made. An "Error!" box with a
// warning icon carries the path and the system's error text, InitInstance returns 0, and no page
// is built.
TEST(UnattendedStart, ALockThatCannotBeTakenStopsTheToolWithABox) {
    CStation station;
    station.WriteSettings("[FW_UPDATE_PARAM]\r\nShowDeclaration=0\r\n");
    CUpdateApp app(Pages(1));
    app.lockFolder = station.LockFolder() + "/missing/folder";

    EXPECT_EQ(app.InitInstance(), 0);
    EXPECT_EQ(CQuittingPage::initialised, 0);
    const auto& prompts = station.backend.ScriptedPrompter().Prompts();
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0].box.caption, "Error!");
    EXPECT_EQ(prompts[0].box.icon, BoxIcon::Warning);
    EXPECT_EQ(prompts[0].box.text, "TERVEX_UPDATE cannot take its instance lock:\r\ncannot make " + app.lockFolder +
                                       ": No such file or directory");
}

// The callback is called once, with the page, when the sheet closes without a quit request, and
// its result becomes the exit code. When the page requests a quit, that code wins and the callback
// is never called: quit 0 with closing code 1 exits 0.
TEST(UnattendedStart, AClosedWindowGivesThePagesClosingCodeAndAQuitRequestWins) {
    struct Case {
        std::optional<int> quitCode;  // made by the page, none: the window is closed
        int closingCode;
        int exitCode;
    };
    for (const Case& c : {Case{std::nullopt, 1, 1}, Case{std::nullopt, 0, 0}, Case{0, 1, 0}, Case{1, 0, 1}}) {
        SCOPED_TRACE(testing::Message() << "quit " << c.quitCode.value_or(-1) << ", closing " << c.closingCode);
        CStation station;
        station.WriteSettings("[FW_UPDATE_PARAM]\r\nShowDeclaration=0\r\n");
        int asked = 0;
        CUpdateApp app(Pages(c.quitCode), [&](const CPropertyPage& page) {
            EXPECT_EQ(page.Template().resourceId, 129);  // the page, asked before it goes
            ++asked;
            return c.closingCode;
        });
        app.lockFolder = station.LockFolder();
        // Only cases without a quit code close the sheet, at 5000 ms; the others end from the
        // page's OnInitDialog.
        if (!c.quitCode) station.backend.At(5000, [&] { station.backend.Close(app.sheet); });

        EXPECT_EQ(app.InitInstance(), c.exitCode);
        EXPECT_EQ(asked, c.quitCode ? 0 : 1);
    }
}
