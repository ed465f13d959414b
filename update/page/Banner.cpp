// The status banner: control 1027 painted whole off-screen and copied, so it never flickers.
#include "update/page/UpdatePage.h"

using namespace update_page;

namespace {

// Text colour for every banner state; the background changes with the state.
constexpr platform::Color kWhite{255, 255, 255};

struct BannerLook {
    platform::Color background;
    const char* text;  // nullptr: the status line
};

// verifyState 1 gives the green "Verify Pass!" look and -1 the red "Verify Fail!" look. Any other
// value, 0 included, gives blue with the current status line.
BannerLook LookFor(int32_t verifyState) {
    if (verifyState == 1) return {{0, 128, 0}, "Verify Pass!"};
    if (verifyState == -1) return {{255, 0, 0}, "Verify Fail!"};
    return {{0, 0, 255}, nullptr};
}

}  // namespace

void CUpdatePage::PaintBanner() {
    const platform::Size size = ControlClientSize(kBanner);
    const platform::Rect whole{0, 0, size.width, size.height};
    const BannerLook look = LookFor(verifyState);

    platform::CCanvas canvas(size.width, size.height);
    canvas.Fill(whole, look.background);
    canvas.SetFont(bannerFont);
    canvas.SetTextColor(kWhite);
    // The text background matches the fill, so the cells behind the glyphs do not show as a
    // different colour.
    canvas.SetTextBackground(look.background);
    canvas.DrawTextCentred(whole, look.text ? look.text : texts.statusLine);
    canvas.CopyTo(*this, kBanner);
}

// statusLine is stored before PaintBanner runs, because the banner reads it through LookFor when
// no verify result is set.
void CUpdatePage::ShowStatus(const std::string& text) {
    texts.statusLine = text;
    ShowTexts();
    PaintBanner();
}
