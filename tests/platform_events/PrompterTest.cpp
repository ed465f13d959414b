/*
 * Tests the scripted prompter and the wait cursor. Each message box or file dialog takes the next
 * scripted answer in order and is recorded with its owner, text, icon or file request. A scripted
 * answer can also take virtual time before the next prompt. Once the script is used up, a box gets
 * its default answer and a file dialog gets no file, and both are marked as unscripted. The wait
 * cursor stays shown while any CWaitCursor scope is alive, and it changes only at the outermost
 * scope.
 */
#include <gtest/gtest.h>

#include "platform/Prompter.h"
#include "platform/WaitCursor.h"
#include "platform/headless/Headless.h"
#include "tests/platform_events/Probe.h"

using namespace platform;

TEST(Prompter, AnswersFromTheScriptAndRecordsEveryBoxAndDialog) {
    headless::CHeadlessBackend backend;
    auto& prompter = backend.ScriptedPrompter();
    // Answers are used in the order they were scripted: the Yes answer goes to the first box, the
    // file to the dialog.
    prompter.Script(headless::Answer{IDYES, {}, 1500, 0});
    prompter.Script(headless::Answer{IDOK, std::string("/line/R3503-66z03_T1.35p"), 0, 0});
    CProbe page;

    EXPECT_EQ(MessageBox(&page, "Overwrite?", "TervexUpdate", BoxIcon::Information, BoxButtons::YesNo), IDYES);
    OpenFileRequest request{&page, "35p", "R3503.35p", "Firmware (*.35p)|*.35p|All Files (*.*)|*.*||", true};
    EXPECT_EQ(OpenFileDialog(request), "/line/R3503-66z03_T1.35p");
    // With the script used up: the safe default, marked as unscripted.
    EXPECT_EQ(MessageBox(nullptr, "TERVEX_UPDATE is already running", "Warning!"), IDOK);
    // With no answer scripted, a Yes/No box gets IDNO.
    EXPECT_EQ(MessageBox(&page, "Delete?", "TervexUpdate", BoxIcon::Warning, BoxButtons::YesNo), IDNO);
    // An unscripted file dialog returns no file.
    EXPECT_EQ(OpenFileDialog(request), std::nullopt);

    const auto& prompts = prompter.Prompts();
    ASSERT_EQ(prompts.size(), 5u);
    EXPECT_EQ(prompts[0].box.owner, &page);
    EXPECT_EQ(prompts[0].box.text, "Overwrite?");
    EXPECT_EQ(prompts[0].box.icon, BoxIcon::Information);
    EXPECT_TRUE(prompts[1].fileDialog);
    EXPECT_EQ(prompts[1].file.filter, request.filter);
    EXPECT_EQ(prompts[1].file.initialName, "R3503.35p");
    EXPECT_EQ(prompts[1].atMs, 1500u);  // the user read the first box for 1.5 s
    EXPECT_EQ(prompts[2].box.owner, nullptr);
    EXPECT_EQ(prompts[2].box.caption, "Warning!");
    EXPECT_TRUE(prompts[1].scripted);
    EXPECT_FALSE(prompts[2].scripted);
    EXPECT_FALSE(prompts[4].scripted);
}

TEST(WaitCursor, ShownWhileAnyScopeLivesAndRestoredOnEveryPath) {
    headless::CHeadlessBackend backend;
    auto step = [](bool failEarly) {
        CWaitCursor wait;
        if (failEarly) return 0;
        CWaitCursor nested;  // a helper that shows it too
        return 1;
    };
    step(true);
    step(false);
    EXPECT_FALSE(WaitCursorShown());
    // Nested scopes cause no extra changes: each call shows the cursor once and hides it once,
    // with the early return as well.
    EXPECT_EQ(backend.WaitCursorChanges(), (std::vector<bool>{true, false, true, false}));
}
