// Writes, as shell assignments, what the scripts that drive TervexHWCalibration read
// from it: the values of ExternalContract.h and the run's states. The build runs it, so
// the scripts never spell a title, a place or a trace line of their own.
#include <cstdint>
#include <cstdio>
#include <string>

#include "calibration/dialog/ExternalContract.h"
#include "calibration/run/RunData.h"
#include "tests/common/ShellWord.h"

namespace {

using namespace calibration;

// Stand-ins that a trace function copies into its line where the value goes.
constexpr int32_t kNumberHere = 1234567890;
constexpr const char* kTextHere = "\x01";

// `line` as a printf format: the stand-ins become %s; a % or a backslash of its own is escaped.
std::string Format(const std::string& line) {
    const std::string number = std::to_string(kNumberHere);
    std::string format;
    for (size_t i = 0; i < line.size();) {
        if (line.compare(i, number.size(), number) == 0) {
            format += "%s";
            i += number.size();
        } else if (line[i] == kTextHere[0]) {
            format += "%s";
            ++i;
        } else {
            format += line[i] == '%' ? "%%" : line[i] == '\\' ? "\\\\" : std::string(1, line[i]);
            ++i;
        }
    }
    return format;
}

void Text(const char* name, const std::string& value) {
    std::printf("%s=%s\n", name, testcommon::ShellWord(value).c_str());
}
void Number(const char* name, int value) { std::printf("%s=%d\n", name, value); }
void Place(const char* name, DialogPlace place) {
    std::printf("%s=(%d %d %d %d)\n", name, place.x, place.y, place.width, place.height);
}
void Colour(const char* name, platform::Color colour) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "#%02X%02X%02X", colour.red, colour.green, colour.blue);
    Text(name, hex);
}

}  // namespace

// contract-values FILE
int main(int argc, char** argv) {
    if (argc != 2 || !std::freopen(argv[1], "w", stdout)) {
        std::fprintf(stderr, "contract-values: cannot write %s\n", argc == 2 ? argv[1] : "(no file named)");
        return 1;
    }
    std::puts("# What TervexHWCalibration shows the scripts that drive it, made from its");
    std::puts("# calibration/dialog/ExternalContract.h and calibration/run/RunData.h when it is built.");
    Text("calibration_run_title", kRunTitle);
    std::printf("calibration_box_captions=(%s %s %s)\n", testcommon::ShellWord(kCaption).c_str(),
                testcommon::ShellWord(kErrorCaption).c_str(), testcommon::ShellWord(kFrequencyErrorCaption).c_str());
    std::printf("dialog_size=(%d %d)\n", kDialogWidth, kDialogHeight);
    Place("status_panel_place", kStatusPanelPlace);
    Place("run_button_place", kRunButtonPlace);
    Colour("pass_colour", kPassColour);
    Colour("fail_colour", kFailColour);

    // Trace lines as printf formats, and the lines the scripts look for whole.
    Text("state_line_format", Format(StateLine(kNumberHere, kTextHere)));
    Text("run_ended_format", Format(RunEndedLine(kNumberHere)));
    Text("short_test_retry", RetryText(kShortTestName));
    const std::string passed = UpdateToolLine(std::string("/") + kUpdateToolName, ExitCodeOutcome(1));
    Text("update_tool_passed", passed.substr(passed.find(kUpdateToolName)));

    Number("state_no_device", StateNoDevice);
    Number("state_passed", StatePassed);
    Number("state_failed", StateFailed);
    Number("state_ready", StateReady);
    Number("state_calibrate", StateCalibrate);
    Number("state_short_test", StateShortTest);
    Number("state_mutual_test", StateMutualTest);
    Number("state_countdown", StateCountdown);
    Number("state_device_lost", StateDeviceLost);
    Number("state_check_firmware", StateCheckFirmware);
    return std::fclose(stdout) == 0 ? 0 : 1;
}
