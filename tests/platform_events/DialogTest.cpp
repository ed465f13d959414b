/*
 * Tests CPropertyPage and CPropertySheet on the headless backend, using a page built from a
 * template. Controls take their starting text, visibility and enabled state from the template
 * entries. DoDataExchange moves text between members and controls in both directions and enforces
 * a length limit. Progress positions are clamped to their range, and clicks reach only visible,
 * enabled controls. Key presses pass through PreTranslateKeyDown. A modal sheet runs until it is
 * closed or a quit is requested. CPage records command ids and the status text it sees at destroy
 * time, so the tests can check the order of these events.
 */
#include <gtest/gtest.h>

#include "platform/Dialog.h"
#include "platform/EventLoop.h"
#include "platform/headless/Headless.h"

using namespace platform;

namespace {

// Visibility comes only from kVisible. Control 1017 therefore starts hidden, and 1003 starts both
// hidden and disabled.
DialogTemplate PageTemplate() {
    DialogTemplate t{129, "Update", "System", 10, 298, 211, {}};
    t.controls = {
        {kNoControlId, ControlKind::GroupBox, "Image Name", 7, 92, 283, 27, kVisible | kCentred},
        {1004, ControlKind::TextCentre, "N/A", 12, 102, 273, 13, kVisible},
        {1007, ControlKind::ProgressBar, "", 7, 132, 283, 6, kVisible},
        {1017, ControlKind::TextRight, "-", 34, 196, 257, 8, 0},
        {1003, ControlKind::PushButton, "Load Image", 246, 180, 13, 24, kDisabled},
        {1005, ControlKind::PushButton, "Go!", 263, 183, 13, 21, kVisible | kDisabled},
    };
    return t;
}

class CPage : public CPropertyPage {
public:
    CPage() : CPropertyPage(PageTemplate()) {}
    // The base initialisation runs first; per the tests it pushes the members into the controls. A
    // quit requested here ends the sheet's modal run.
    bool OnInitDialog() override {
        CPropertyPage::OnInitDialog();
        if (quitDuringInit) RequestQuit(0);
        return true;
    }
    void DoDataExchange(CDataExchange& exchange) override {
        // The 2048 limit works both ways: pushed text is cut to it, and pulling a longer control
        // text fails.
        exchange.Text(1004, imageName, 2048);
        exchange.Text(1017, statusLine);
    }
    intptr_t OnMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override {
        // The clicked control's id arrives in wParam; it is recorded before the base class handles
        // the message.
        if (message == kCommandMessage) clicked.push_back(static_cast<int>(wParam));
        return CPropertyPage::OnMessage(message, wParam, lParam);
    }
    // Reads the control itself, not the member. The sheet test expects text that was set directly
    // on the control, so the controls still exist when this runs.
    void OnDestroy() override { textAtDestroy = ControlText(1017); }
    bool PreTranslateKeyDown(const KeyPress& key) override {
        // Ctrl+Alt+L disables Load Image and Ctrl+Alt+U enables it, and each repaints once.
        // Returning false lets the key go on to normal processing.
        if (key.ctrl && key.alt && (key.key == 'L' || key.key == 'U')) {
            EnableControl(1003, key.key == 'U');
            RepaintNow();
        }
        return false;
    }

    std::string imageName;
    // The starting value that Create pushes into control 1017.
    std::string statusLine = "Device removed.\r\n";
    bool quitDuringInit = false;
    std::vector<int> clicked;
    std::string textAtDestroy;
};

}  // namespace

TEST(Dialog, ControlsStartFromTheTemplateAndExchangeTextBothWays) {
    headless::CHeadlessBackend backend;
    CPage page;
    // Control state can be read before Create. An unknown id gives null, and ControlText gives an
    // empty string.
    const ControlState* go = page.Control(1005);
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->text, "Go!");
    EXPECT_TRUE(go->visible);
    EXPECT_FALSE(go->enabled);
    EXPECT_FALSE(page.Control(1017)->visible);
    EXPECT_EQ(page.Control(kNoControlId)->text, "Image Name");
    EXPECT_EQ(page.Control(4242), nullptr);
    EXPECT_EQ(page.ControlText(4242), "");

    page.Create();  // initialisation pushes the members
    EXPECT_EQ(page.ControlText(1004), "");
    EXPECT_EQ(page.ControlText(1017), "Device removed.\r\n");

    page.SetControlText(1017, "Wait device response: 3 secs");
    page.SetControlText(1004, "R3503-66z03_T1.35p");
    // Passing true pulls control text into the members; 1 means every exchange succeeded.
    ASSERT_EQ(page.UpdateData(true), 1);
    EXPECT_EQ(page.statusLine, "Wait device response: 3 secs");
    EXPECT_EQ(page.imageName, "R3503-66z03_T1.35p");
}

TEST(Dialog, TextLimitCutsWhatIsPushedAndRefusesALongerControlText) {
    headless::CHeadlessBackend backend;
    CPage page;
    page.Create();
    // That is 2056 characters, so the push keeps only the first 2048.
    page.imageName = std::string(2048, 'a') + "TAIL.35p";
    ASSERT_EQ(page.UpdateData(false), 1);
    EXPECT_EQ(page.ControlText(1004), std::string(2048, 'a'));
    // The control keeps its limit: a later direct set is cut too.
    page.SetControlText(1004, std::string(3000, 'b'));
    EXPECT_EQ(page.ControlText(1004).size(), 2048u);

    // A limit narrower than the control's text: the member keeps its value.
    CDataExchange exchange(page, true);
    std::string member = "kept";
    exchange.Text(1004, member, 10);
    EXPECT_TRUE(exchange.Failed());
    EXPECT_EQ(member, "kept");
}

TEST(Dialog, ProgressPositionStaysInsideTheRange) {
    headless::CHeadlessBackend backend;
    CPage page;
    page.SetProgressRange(1007, 0, 6);
    page.SetProgressStep(1007, 1);
    // Eight steps of 1 from 0 would reach 8; the position stops at the upper bound 6.
    for (int i = 0; i < 8; ++i) page.StepProgress(1007);
    EXPECT_EQ(page.Control(1007)->position, 6);
    // Below the range, the position is held at the lower bound 0.
    page.SetProgressPos(1007, -3);
    EXPECT_EQ(page.Control(1007)->position, 0);
    page.SetProgressPos(1007, 4);
    // Narrowing the range to 0..2 pulls the existing position 4 down to 2.
    page.SetProgressRange(1007, 0, 2);
    EXPECT_EQ(page.Control(1007)->position, 2);
}

TEST(Dialog, ClicksReachOnlyVisibleEnabledControls) {
    headless::CHeadlessBackend backend;
    CPage page;
    page.Create();
    EXPECT_FALSE(page.Click(1005));  // disabled
    // Click returns false and sends no command; control 1003 is also disabled.
    EXPECT_FALSE(page.Click(1003));  // hidden
    page.EnableControl(1005, true);
    EXPECT_TRUE(page.Click(1005));
    EXPECT_EQ(page.clicked, std::vector<int>{1005});
}

TEST(Dialog, HotKeysGoThroughPreTranslationBeforeNormalProcessing) {
    headless::CHeadlessBackend backend;
    CPage page;
    page.Create();
    page.EnableControl(1003, true);
    // PressKey only queues the key; Drain delivers it through PreTranslateKeyDown.
    backend.PressKey(page, KeyPress{'L', true, true, false});
    backend.Drain();
    EXPECT_FALSE(page.Control(1003)->enabled);
    backend.PressKey(page, KeyPress{'L', true, false, false});  // Alt missing: nothing
    backend.PressKey(page, KeyPress{'U', true, true, false});
    backend.Drain();
    EXPECT_TRUE(page.Control(1003)->enabled);
    // Only the two full Ctrl+Alt presses repaint; the press without Alt adds nothing.
    EXPECT_EQ(backend.Repaints(page), 2);
}

TEST(PropertySheet, QuitDuringPageInitialisationEndsTheModalRunWithItsCode) {
    headless::CHeadlessBackend backend;
    CPage page;
    page.quitDuringInit = true;
    CPropertySheet sheet;
    sheet.AddPage(&page);
    // A quit during initialisation makes DoModal return -1. The quit code stays pending until
    // TakeQuitCode takes it, and both sheet and page are destroyed.
    EXPECT_EQ(sheet.DoModal(), -1);
    EXPECT_EQ(TakeQuitCode(), 0);
    EXPECT_FALSE(backend.Exists(sheet));
    EXPECT_FALSE(backend.Exists(page));
}

TEST(PropertySheet, RunsUntilClosedWithTitleAndIconOnTheSheet) {
    headless::CHeadlessBackend backend;
    CPage page;
    CPropertySheet sheet;
    sheet.AddPage(&page);
    // The callback runs at virtual 3000 ms, inside the loop that DoModal is running.
    backend.At(3000, [&] {
        EXPECT_TRUE(backend.Exists(page));
        page.SetControlText(1017, "Device installed.\r\n");
        page.Sheet()->SetTopMost(true);
        sheet.SetTitle("Update - Device installed");
        sheet.SetIcon(128);
        backend.Close(sheet);
    });
    // Closing the sheet ends DoModal with IDCANCEL. The clock stays at 3000, and no quit is left
    // pending.
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_EQ(sheet.Title(), "Update - Device installed");
    EXPECT_EQ(sheet.Icon(), 128);
    EXPECT_TRUE(sheet.TopMost());
    EXPECT_EQ(page.textAtDestroy, "Device installed.\r\n");
    EXPECT_EQ(backend.VirtualClock().NowMs(), 3000u);
    EXPECT_FALSE(PendingQuit());
}
