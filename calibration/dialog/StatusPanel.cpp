// The status panel: control 1003 painted whole off screen and copied, so it never flickers.
#include "calibration/dialog/StatusPanel.h"

#include "calibration/dialog/ChkPnPDlg.h"
#include "calibration/dialog/ChkPnPDlgIds.h"

namespace calibration {
namespace {

constexpr platform::Color kWhite{255, 255, 255};
constexpr platform::Color kRed{255, 0, 0};
constexpr platform::Color kAmber{255, 193, 37};

// A status line is drawn on one line even when it ends in a line break.
std::string OneLine(const std::string& text) {
    std::string line;
    for (char c : text)
        if (c != '\r' && c != '\n') line += c;
    return line;
}

}  // namespace

PanelLook LookOfState(int32_t state) {
    switch (state) {
    case StateNoDevice: return {{180, 180, 180}, "No Link"};
    case StateReady: return {{0, 0, 255}, "Ready to Go"};
    case StateCalibrate:
    case StateShortTest:
    case StateMutualTest:
    case StateCheckFirmware: return {kAmber, "Don't Touch"};
    case StateCountdown: return {kRed, "Don't Touch"};
    case StatePassed: return {kPassColour, "PASS"};
    default: return {kFailColour, "FAIL"};
    }
}

void CZORV_ChkPnPDlg::DrawStatusPanel() {
    const platform::Size size = ControlClientSize(kStatusPanel);
    const int w = size.width, h = size.height;
    const PanelLook look = LookOfState(run.state);

    platform::CCanvas canvas(w, h);
    canvas.SetTextColor(kWhite);
    canvas.Fill({0, 0, w, h}, look.background);
    canvas.SetTextBackground(look.background);
    canvas.SetFont(bigFont);
    canvas.DrawTextCentred({0, h * 3 / 10, w, h}, look.bigWord);
    canvas.SetFont(smallFont);
    canvas.DrawTextCentred({0, 0, w, h * 4 / 10}, OneLine(run.statusText));
    canvas.CopyTo(*this, kStatusPanel);
}

}  // namespace calibration
