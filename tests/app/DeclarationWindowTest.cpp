/*
 * Checks the declaration window on the headless backend: the notice text's shape, the window
 * origin and button rectangles worked out from the screen and client sizes, which press and
 * release pairs give an answer, what one paint draws, and when a remembered answer skips the
 * window. Each window test builds a fresh CStation, calls Reset, starts a CDeclarationUser with
 * scripted input, then blocks in Show. After Show returns it calls Finish before checking
 * `accepted`, the stored answer and the debug lines, and calls Release last.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/system/Profile.h"
#include "tests/app/DeclarationInput.h"
#include "tests/app/Station.h"
#include "update/app/DeclarationLayout.h"
#include "update/app/DeclarationText.h"
#include "update/app/DeclarationWindow.h"

using platform::Rect;
using platform::Size;

namespace {

// The headless backend's frame takes 6 x 29 pixels off the 600 x 550 window.
constexpr Size kClient{594, 521};
// Both rectangles come from kClient, so the scripted clicks hit the buttons only while kClient
// matches the client size the backend gives the window; at 594 x 521 the accept button is {95,
// 458, 190, 500}.
const Rect kAccept = declaration::AcceptButton(kClient);
const Rect kDeny = declaration::DenyButton(kClient);

// Reads the answer back from the per-user file that CStation::RememberAnswer writes, using an
// empty default and a 256-byte buffer, so "" means that no answer was stored.
std::string RememberedAnswer() {
    std::string value;
    platform::ReadProfileString("TervexWorks", "Declaration and Disclaimer", "", value, 256, "TervexWorks.ini");
    return value;
}

}  // namespace

TEST(DeclarationText, KeepsItsLayout) {
    std::string_view text = kDeclarationText;
    EXPECT_EQ(text.size(), 1581u);
    std::vector<std::string_view> lines;
    // Each pass takes the text up to the next CRLF and resumes 2 past it; with no CRLF left it
    // takes the rest and stops, so a text ending in CRLF yields an empty last line (index 25).
    for (size_t start = 0;;) {
        size_t end = text.find("\r\n", start);
        lines.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 2;
    }
    ASSERT_EQ(lines.size(), 26u);
    EXPECT_EQ(lines[0], "Declaration and Disclaimer");
    size_t longest = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        bool emptyLine = i == 1 || i == 12 || i == 25;  // after the heading, between the paragraphs, the end
        EXPECT_EQ(lines[i].empty(), emptyLine) << "line " << i;
        EXPECT_EQ(lines[i].find_first_of("\r\n"), std::string_view::npos) << "line " << i;
        longest = std::max(longest, lines[i].size());
    }
    EXPECT_EQ(longest, 77u);
}

// The origin centres a 600 x 550 window: (1920 - 600) / 2 = 660 and (1080 - 550) / 2 = 265; (1025
// - 600) / 2 = 212.5 and (769 - 550) / 2 = 109.5 are truncated to 212 and 109; a 500 x 400 screen
// gives -50, -75, so the origin is not clamped to the screen.
TEST(DeclarationLayout, CentresTheWindowOnTheScreen) {
    struct Case {
        Size screen;
        int x, y;
    };
    for (const Case& c : {Case{{1920, 1080}, 660, 265}, Case{{1025, 769}, 212, 109}, Case{{500, 400}, -50, -75}}) {
        declaration::Origin origin = declaration::WindowOrigin(c.screen);
        EXPECT_EQ(origin.x, c.x) << c.screen.width;
        EXPECT_EQ(origin.y, c.y) << c.screen.height;
    }
}

// The buttons move and grow with the client size, as the 594 x 521 and 600 x 550 results show.
// Inside counts all four edges as part of the rectangle, so only right + 1 falls outside.
TEST(DeclarationLayout, ButtonsAndTextFollowTheClientSize) {
    EXPECT_EQ(declaration::AcceptButton({594, 521}), (Rect{95, 458, 190, 500}));
    EXPECT_EQ(declaration::DenyButton({594, 521}), (Rect{403, 458, 498, 500}));
    EXPECT_EQ(declaration::TextFrame({594, 521}), (Rect{23, 17, 570, 440}));
    EXPECT_EQ(declaration::TextArea({594, 521}), (Rect{23, 20, 570, 437}));
    EXPECT_EQ(declaration::AcceptButton({600, 550}), (Rect{96, 484, 192, 528}));
    EXPECT_EQ(declaration::DenyButton({600, 550}), (Rect{408, 484, 504, 528}));
    // Edges belong to the button.
    EXPECT_TRUE(declaration::Inside(kAccept, kAccept.left, kAccept.top));
    EXPECT_TRUE(declaration::Inside(kAccept, kAccept.right, kAccept.bottom));
    EXPECT_FALSE(declaration::Inside(kAccept, kAccept.right + 1, kAccept.bottom));
}

// A case answers only when Down and Up both land in the same button. Every other case scripts a
// Close so that Show returns, and then `accepted` stays false and nothing is stored. A second Down
// outside the buttons drops the earlier press on Accept, so a later Up on Accept gives no answer.
// In every case the exit debug line and the backend no longer knowing the window show that the
// window was destroyed.
TEST(DeclarationWindow, OnlyPressAndReleaseInsideTheSameButtonAnswers) {
    using K = DeclarationInput;
    struct Case {
        const char* name;
        std::vector<DeclarationInput> inputs;
        bool accepted;
        const char* remembered;
    };
    const std::vector<Case> cases = {
        {"accept", {At(K::Down, kAccept), At(K::Up, kAccept)}, true, "Accept"},
        {"deny", {At(K::Down, kDeny), At(K::Up, kDeny)}, false, "Deny"},
        {"accept on its edges", {{K::Down, kAccept.left, kAccept.top}, {K::Up, kAccept.right, kAccept.bottom}}, true, "Accept"},
        {"press accept, release on deny", {At(K::Down, kAccept), At(K::Up, kDeny), {K::Close}}, false, ""},
        {"press outside, release on accept", {{K::Down, 10, 10}, At(K::Up, kAccept), {K::Close}}, false, ""},
        {"press deny, release on accept", {At(K::Down, kDeny), At(K::Up, kAccept), {K::Close}}, false, ""},
        {"press accept, release outside the window", {At(K::Down, kAccept), {K::Up, -40, 700}, {K::Close}}, false, ""},
        {"second press outside forgets the first", {At(K::Down, kAccept), {K::Down, 300, 5}, At(K::Up, kAccept), {K::Close}}, false, ""},
        {"closed", {{K::Close}}, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CStation station;
        DeclarationWindow window;
        window.Reset();
        // The user thread is created before Show because Show blocks this thread; it waits until
        // the virtual clock passes 150 ms so that the buttons exist before it sends any input.
        CDeclarationUser user(station.backend, window, c.inputs);
        window.Show();
        user.Finish();
        EXPECT_EQ(window.accepted, c.accepted);
        EXPECT_EQ(RememberedAnswer(), c.remembered);
        EXPECT_TRUE(station.Logged("[TervexTester] ZORV Thread Exit\r\n"));
        EXPECT_FALSE(station.backend.Exists(window.Window()));
        window.Release();
    }
}

// The user closes the window only at 1000 ms, so the window paints several times; consecutive
// presentations must be at least 100 ms apart. The position is the 1920 x 1080 centring (660,
// 265).
TEST(DeclarationWindow, PaintsTheNoticeAndButtonsAtMostEvery100Ms) {
    CStation station;
    DeclarationWindow window;
    window.Reset();
    CDeclarationUser user(station.backend, window, {{DeclarationInput::Close}}, 1000);
    window.Show();
    user.Finish();

    EXPECT_EQ(window.Window().X(), 1920 / 2 - 300);
    EXPECT_EQ(window.Window().Y(), 1080 / 2 - 275);
    EXPECT_EQ(window.Window().Width(), 600);
    EXPECT_EQ(window.Window().Height(), 550);
    EXPECT_EQ(window.Window().Title(), "Declaration and Disclaimer");
    EXPECT_EQ(window.Window().Icon(), 128);

    const auto& pictures = station.backend.Presentations();
    ASSERT_GE(pictures.size(), 8u);
    for (size_t i = 1; i < pictures.size(); ++i) EXPECT_GE(pictures[i].atMs - pictures[i - 1].atMs, 100u);
    using platform::DrawCall;
    using platform::DrawOp;
    // The last picture, in order: a white fill of the whole client area, red bold Arial for the
    // framed notice, then black for each button, drawn as a frame grown by 2, its own frame and
    // its centred label.
    const std::vector<DrawCall> expected = {
        {DrawOp::Fill, {0, 0, 594, 521}, {255, 255, 255}, {}, {}},
        {DrawOp::TextColor, {}, {255, 0, 0}, {}, {}},
        {DrawOp::Font, {}, {}, {"Arial", 16, 700}, {}},
        {DrawOp::Frame, declaration::TextFrame(kClient), {}, {}, {}},
        {DrawOp::TextLines, declaration::TextArea(kClient), {}, {}, kDeclarationText},
        {DrawOp::TextColor, {}, {0, 0, 0}, {}, {}},
        {DrawOp::Frame, declaration::Grown(kAccept, 2), {}, {}, {}},
        {DrawOp::Frame, kAccept, {}, {}, {}},
        {DrawOp::TextCentred, kAccept, {}, {}, "Accept"},
        {DrawOp::Frame, declaration::Grown(kDeny, 2), {}, {}, {}},
        {DrawOp::Frame, kDeny, {}, {}, {}},
        {DrawOp::TextCentred, kDeny, {}, {}, "Deny"},
    };
    EXPECT_EQ(pictures.back().calls, expected);
    EXPECT_FALSE(window.accepted);
}

// Only the exact, case-sensitive "Accept" skips the window: Show returns with `accepted` true and
// makes no window, so the exit line is missing. Any other value shows the window, and the scripted
// Close ends it with `accepted` false. Neither path rewrites the stored answer.
TEST(DeclarationWindow, RememberedAcceptanceSkipsTheWindowAndOnlyTheExactWordCounts) {
    struct Case {
        const char* remembered;
        bool skipped;
    };
    for (const Case& c : {Case{"Accept", true}, Case{"accept", false}, Case{"ACCEPT", false}, Case{"Deny", false},
                          Case{"Accepted", false}}) {
        SCOPED_TRACE(c.remembered);
        CStation station;
        station.RememberAnswer(c.remembered);
        DeclarationWindow window;
        window.Reset();
        CDeclarationUser user(station.backend, window, {{DeclarationInput::Close}});
        window.Show();
        user.Finish();
        EXPECT_EQ(window.accepted, c.skipped);
        EXPECT_EQ(station.Logged("[TervexTester] ZORV Thread Exit\r\n"), !c.skipped);
        EXPECT_EQ(RememberedAnswer(), c.remembered);
        window.Release();
    }
}
