/*
 * Tests that a CCanvas records draw operations and that CopyTo presents them to a control or to a
 * top-level window. The headless backend keeps each presentation together with its virtual time. A
 * control shows only the last picture copied to it, and nothing is presented before the window
 * exists. PaintBanner paints one control's client area in a fixed sequence. The second test places
 * a top-level window in the middle of a set screen size and checks its client area and call list.
 */
#include <gtest/gtest.h>

#include "platform/Canvas.h"
#include "platform/Dialog.h"
#include "platform/TopLevelWindow.h"
#include "platform/headless/Headless.h"

using namespace platform;

namespace {

// The update page's banner as the page paints it: its whole client area, one centred line.
void PaintBanner(CDialog& page, Color background, const std::string& text) {
    // The size in pixels, not template units, so the fill and the centred text cover the whole
    // control.
    Size size = page.ControlClientSize(1027);
    CCanvas canvas(size.width, size.height);
    Rect all{0, 0, size.width, size.height};
    canvas.Fill(all, background);
    canvas.SetFont(FontSpec{"Arial", 20, 700});
    canvas.SetTextColor(Color{255, 255, 255});
    canvas.DrawTextCentred(all, text);
    // Hands the recorded calls to control 1027; the backend keeps them only once the page has a
    // window.
    canvas.CopyTo(page, 1027);
}

}  // namespace

TEST(Drawing, TheLastPictureCopiedToAControlIsWhatItShows) {
    headless::CHeadlessBackend backend;
    DialogTemplate layout{129, "Update", "System", 10, 298, 211, {}};
    layout.controls = {{1027, ControlKind::TextLeft, "", 8, 171, 283, 21, kVisible}};
    CDialog page(layout);

    PaintBanner(page, Color{0, 0, 255}, "Device installed.\r\n");
    EXPECT_EQ(backend.Presentations().size(), 0u);  // no window yet: nothing reaches the screen

    page.Create();
    PaintBanner(page, Color{0, 0, 255}, "Device installed.\r\n");
    // Moves the clock forward so the second paint after Create carries 200 ms as its time.
    backend.VirtualClock().SleepMs(200);
    PaintBanner(page, Color{0, 128, 0}, "Verify Pass!");

    EXPECT_EQ(page.ControlClientSize(1027).width, 424);  // 283 units at 1.5 pixels
    const headless::Presented* shown = backend.LastPresented(page, 1027);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->atMs, 200u);
    // The 21 units of height at 1.5 pixels give 31.5, which the test expects as 31.
    Rect all{0, 0, 424, 31};
    // Only the green paint's calls remain; the blue paint at time 0 has been replaced.
    EXPECT_EQ(shown->calls, (std::vector<DrawCall>{
                                {DrawOp::Fill, all, {0, 128, 0}, {}, ""},
                                {DrawOp::Font, {}, {}, {"Arial", 20, 700}, ""},
                                {DrawOp::TextColor, {}, {255, 255, 255}, {}, ""},
                                {DrawOp::TextCentred, all, {}, {}, "Verify Pass!"},
                            }));
    // A control that was never painted (1003 is not even in this layout) has no presentation.
    EXPECT_EQ(backend.LastPresented(page, 1003), nullptr);
}

TEST(Drawing, TopLevelWindowPaintsItsClientAreaFramedTextAndCentredLines) {
    headless::CHeadlessBackend backend;
    backend.SetScreenSize(Size{1024, 768});
    CTopLevelWindow window;
    Size screen = ScreenSize();
    // Placed in the centre: 1024/2 - 300 = 212 across and 768/2 - 275 = 109 down. A return of 1
    // means the window was made.
    ASSERT_EQ(window.Create("Declaration and Disclaimer", screen.width / 2 - 300, screen.height / 2 - 275, 600, 550), 1);
    EXPECT_EQ(window.Title(), "Declaration and Disclaimer");
    EXPECT_EQ(window.X(), 212);

    // The client area is smaller than the 600 by 550 window in both directions.
    Size client = window.ClientSize();
    EXPECT_LT(client.width, 600);
    EXPECT_LT(client.height, 550);
    CCanvas canvas(client.width, client.height);
    canvas.Fill(Rect{0, 0, client.width, client.height}, Color{255, 255, 255});
    canvas.Frame(Rect{10, 5, 100, 50});
    canvas.DrawTextLines(Rect{10, 8, 100, 47}, "Declaration and Disclaimer\r\n\r\nline");
    canvas.CopyTo(window);

    const headless::Presented* shown = backend.LastPresented(window);
    ASSERT_NE(shown, nullptr);
    // Fill, Frame and TextLines, in the order they were drawn.
    ASSERT_EQ(shown->calls.size(), 3u);
    EXPECT_EQ(shown->calls[1].op, DrawOp::Frame);
    EXPECT_EQ(shown->calls[2].op, DrawOp::TextLines);
    EXPECT_EQ(shown->calls[2].text, "Declaration and Disclaimer\r\n\r\nline");

    window.Destroy();
    EXPECT_FALSE(backend.Exists(window));
}
