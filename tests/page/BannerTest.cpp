// The status banner, the hot keys and the page's teardown.
#include "PageFixture.h"

namespace pagetest {
namespace {

using BannerTest = PageTest;

// Returns the first recorded call with the given operation, or nullptr when the frame has none.
const platform::DrawCall* FindCall(const std::vector<platform::DrawCall>& calls, platform::DrawOp op) {
    for (const platform::DrawCall& call : calls)
        if (call.op == op) return &call;
    return nullptr;
}

TEST_F(BannerTest, ShowsTheStatusLineOrTheVerifyOutcome) {
    bus.AddController({});
    Start();
    const platform::Size size = page->ControlClientSize(kBanner);
    ASSERT_GT(size.width, 0);
    const platform::Rect whole{0, 0, size.width, size.height};

    struct Case {
        int32_t verifyState;
        platform::Color background;
        std::string text;
    };
    // Each state has its own fill and text: blue with the status line for 0, green "Verify Pass!"
    // for 1 and red "Verify Fail!" for -1. The last case shows the banner returning to the status
    // line.
    const Case cases[] = {
        {0, {0, 0, 255}, "Device installed.\r\n"},
        {1, {0, 128, 0}, "Verify Pass!"},
        {-1, {255, 0, 0}, "Verify Fail!"},
        {0, {0, 0, 255}, "Device installed.\r\n"},
    };
    for (const Case& c : cases) {
        page->verifyState = c.verifyState;
        const uint64_t changedAt = backend.VirtualClock().NowMs();
        // The change is not painted at once. The banner is presented strictly after it, within the
        // next 200 ms of virtual time.
        backend.RunFor(200);
        const auto* shown = backend.LastPresented(*page, kBanner);
        ASSERT_NE(shown, nullptr);
        EXPECT_GT(shown->atMs, changedAt);
        EXPECT_LE(shown->atMs, changedAt + 200);

        const platform::DrawCall* fill = FindCall(shown->calls, platform::DrawOp::Fill);
        const platform::DrawCall* font = FindCall(shown->calls, platform::DrawOp::Font);
        const platform::DrawCall* color = FindCall(shown->calls, platform::DrawOp::TextColor);
        const platform::DrawCall* text = FindCall(shown->calls, platform::DrawOp::TextCentred);
        ASSERT_TRUE(fill && font && color && text);
        EXPECT_EQ(shown->calls.front().op, platform::DrawOp::Fill);  // painted whole before the text
        EXPECT_EQ(fill->rect, whole);
        EXPECT_EQ(fill->color, c.background);
        // Every state uses Arial at size 20 and weight 700, in white, centred in the same
        // rectangle that was filled.
        EXPECT_EQ(font->font, (platform::FontSpec{"Arial", 20, 700}));
        EXPECT_EQ(color->color, (platform::Color{255, 255, 255}));
        EXPECT_EQ(text->rect, whole);
        EXPECT_EQ(text->text, c.text);
    }
}

TEST_F(BannerTest, HotKeysLockAndUnlockTheImageSelection) {
    bus.AddController({});
    WriteSettings("AutoRun=0\r\n");
    Start();
    ASSERT_TRUE(Enabled(kLoadImageButton));

    const int repaints = backend.Repaints(*page);
    // Ctrl+Alt+L locks the image selection, logs the keys and repaints the page once. The third
    // flag is Alt, as the press below shows.
    backend.PressKey(*page, {'L', true, true, false});
    backend.Drain();
    EXPECT_FALSE(Enabled(kLoadImageButton));
    EXPECT_TRUE(Logged("[TervexUpdate] Ctrl + Alt + L\r\n"));
    EXPECT_EQ(backend.Repaints(*page), repaints + 1);

    backend.PressKey(*page, {'U', true, false, false});  // Alt missing: not a hot key
    backend.Drain();
    EXPECT_FALSE(Enabled(kLoadImageButton));

    backend.PressKey(*page, {'U', true, true, false});
    backend.Drain();
    EXPECT_TRUE(Enabled(kLoadImageButton));
    EXPECT_TRUE(Logged("[TervexUpdate] Ctrl + Alt + U\r\n"));
}

TEST_F(BannerTest, TeardownClosesTheControllerAndLeavesNoReportRegistration) {
    bus.AddController({});
    Start();
    // The cookie is read now because the page holding it is destroyed next.
    const uint32_t cookie = page->reportCookie;
    ASSERT_NE(cookie, 0u);

    // Destroying the page logs "Exit." ending in a bare \n, unlike the other lines.
    page.reset();
    EXPECT_TRUE(Logged("[TervexUpdate] Exit.\n"));
    // Nothing of the page is left for the library to call.
    EXPECT_EQ(device::DevUnregisterCallback(0, cookie), 0);
}

}  // namespace
}  // namespace pagetest
