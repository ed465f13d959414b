/*
 * Runs CUpdateApp::InitInstance from start to finish on the headless backend, with CQuittingPage
 * in place of the update page. The checks cover the exit code, the boxes recorded by the scripted
 * prompter, the debug lines, and how many pages were initialised. Each test uses a fresh CStation
 * and points app.lockFolder at the station's lock folder, so the instance lock stays in the
 * temporary folder. Input is scripted either through CDeclarationUser or through timed backend
 * actions.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/EventLoop.h"
#include "platform/system/InstanceLock.h"
#include "tests/app/DeclarationInput.h"
#include "tests/app/QuittingPage.h"
#include "tests/app/Station.h"
#include "update/app/UpdateApp.h"

using namespace platform;

TEST(Startup, SecondCopyIsRefusedWithABoxAndExitCode0) {
    CStation station;
    // Taking the same lock name first makes the app find the lock held. InitInstance then returns
    // 0 after one OK-only warning box with no owner, builds no page, and leaves the holder's lock
    // in place.
    CInstanceLock running("TERVEX_UPDATE", station.LockFolder());
    ASSERT_EQ(running.state(), CInstanceLock::State::Held);
    CUpdateApp app(Pages(1));
    app.lockFolder = station.LockFolder();

    EXPECT_EQ(app.InitInstance(), 0);
    const auto& prompts = station.backend.ScriptedPrompter().Prompts();
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0].box.owner, nullptr);
    EXPECT_EQ(prompts[0].box.text, "TERVEX_UPDATE is already running");
    EXPECT_EQ(prompts[0].box.caption, "Warning!");
    EXPECT_EQ(prompts[0].box.buttons, BoxButtons::Ok);
    EXPECT_EQ(CQuittingPage::initialised, 0);
    // The running copy keeps its lock.
    EXPECT_EQ(running.state(), CInstanceLock::State::Held);
}

TEST(Startup, DeclarationFlagDecidesWhetherToAsk) {
    // An earlier acceptance lets the window return at once, so "Accept: 1" shows that
    // the declaration was asked for.
    struct Case {
        const char* settings;  // nullptr: no settings file
        bool asked;
    };
    // Only "0", "-0.5" and "abc" under [FW_UPDATE_PARAM] skip the question. "2.7", "  1e0" with
    // leading spaces, an empty value, a missing key, another section or no settings file all ask.
    const Case cases[] = {
        {"[FW_UPDATE_PARAM]\r\nShowDeclaration=0\r\n", false},
        {"[FW_UPDATE_PARAM]\r\nShowDeclaration=abc\r\n", false},
        {"[FW_UPDATE_PARAM]\r\nShowDeclaration=2.7\r\n", true},
        {"[FW_UPDATE_PARAM]\r\nShowDeclaration=-0.5\r\n", false},
        {"[FW_UPDATE_PARAM]\r\nShowDeclaration=  1e0\r\n", true},
        {"[FW_UPDATE_PARAM]\r\nShowDeclaration=\r\n", true},
        {"[FW_UPDATE_PARAM]\r\nAutoRun=1\r\n", true},
        {"[OTHER]\r\nShowDeclaration=0\r\n", true},
        {nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings ? c.settings : "no settings file");
        CStation station;
        if (c.settings) station.WriteSettings(c.settings);
        // With Accept stored, every case reaches the page, which requests a quit with 1, so
        // InitInstance returns 1 whether or not the declaration was asked.
        station.RememberAnswer("Accept");
        CUpdateApp app(Pages(1));
        app.lockFolder = station.LockFolder();

        EXPECT_EQ(app.InitInstance(), 1);
        EXPECT_EQ(station.Logged("Accept: 1\r\n"), c.asked);
        EXPECT_EQ(CQuittingPage::initialised, 1);
        EXPECT_FALSE(station.Logged("[TervexTester] ZORV Thread Exit\r\n"));  // no window
        EXPECT_EQ(app.iniFile, nullptr);
    }
}

// Deny logs "Deny: 0", returns 0 and builds no page. Accept logs "Accept: 1" and builds the page,
// whose quit code 1 becomes the result. Exactly one of the two lines appears, no box is shown, and
// no quit is left pending.
TEST(Startup, DenyEndsWithExitCode0AndNoPageAcceptRunsThePageToItsQuitCode) {
    struct Case {
        Rect (*button)(Size);
        int exitCode;
        const char* debugLine;
        int pages;
    };
    for (const Case& c : {Case{declaration::DenyButton, 0, "Deny: 0\r\n", 0},
                          Case{declaration::AcceptButton, 1, "Accept: 1\r\n", 1}}) {
        SCOPED_TRACE(c.debugLine);
        CStation station;
        CUpdateApp app(Pages(1));
        app.lockFolder = station.LockFolder();
        Rect button = c.button(Size{594, 521});
        CDeclarationUser user(station.backend, app.declaration,
                              {At(DeclarationInput::Down, button), At(DeclarationInput::Up, button)});

        EXPECT_EQ(app.InitInstance(), c.exitCode);
        user.Finish();
        EXPECT_TRUE(station.Logged(c.debugLine));
        EXPECT_EQ(station.Logged("Deny: 0\r\n") + station.Logged("Accept: 1\r\n"), 1);
        EXPECT_EQ(CQuittingPage::initialised, c.pages);
        EXPECT_TRUE(station.backend.ScriptedPrompter().Prompts().empty());
        EXPECT_FALSE(PendingQuit());
    }
}

// With the declaration off and a page that never requests a quit, the sheet stays open until the
// backend closes it at 5000 ms. InitInstance then returns 0, and the clock standing at 5000 shows
// that nothing ran on after the close.
TEST(Startup, ClosingTheWindowWithoutAQuitRequestExitsWith0) {
    CStation station;
    station.WriteSettings("[FW_UPDATE_PARAM]\r\nShowDeclaration=0\r\n");
    CUpdateApp app(Pages(std::nullopt));
    app.lockFolder = station.LockFolder();
    station.backend.At(5000, [&] { station.backend.Close(app.sheet); });

    EXPECT_EQ(app.InitInstance(), 0);
    EXPECT_EQ(CQuittingPage::initialised, 1);
    EXPECT_EQ(station.backend.VirtualClock().NowMs(), 5000u);
}
