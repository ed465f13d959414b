/*
 * Builds the update page's dialog template once and hands every caller the same instance. Build
 * sets the caption, font and size, lists the fixed controls, then has AddIdentityRows append the
 * Model, Version and CRC rows for both upper groups. Label makes unnumbered left-aligned text and
 * Value makes numbered centred text. Whether a control shows depends only on whether its style
 * carries kVisible.
 */
#include "update/page/UpdatePageTemplate.h"

#include "update/page/UpdatePageIds.h"

namespace update_page {
namespace {

using platform::ControlKind;
using platform::kCentred;
using platform::kDisabled;
using platform::kNoControlId;
using platform::kVisible;

// A style without kVisible: the control exists and keeps its id for the page to fill, but is not
// shown.
constexpr uint32_t kHidden = 0;
// The four buttons exist for maintenance work; the unattended tool runs without them.
constexpr uint32_t kHiddenDisabled = kDisabled;

// No control id, so the page cannot address a label after creation.
platform::ControlTemplate Label(const char* text, int x, int y, int width, int height, uint32_t style = kVisible) {
    return {kNoControlId, ControlKind::TextLeft, text, x, y, width, height, style};
}

// The value texts ("N/A", "0 %") are centred in their boxes.
platform::ControlTemplate Value(int id, const char* text, int x, int y, int width, int height,
                                uint32_t style = kVisible) {
    // The id lets the page later replace the starting text.
    return {id, ControlKind::TextCentre, text, x, y, width, height, style};
}

// The Model, Version and CRC rows that both upper groups show.
void AddIdentityRows(std::vector<platform::ControlTemplate>& controls, int labelX, int valueX, int modelId,
                     int versionId, int crcId) {
    // Both groups share these y positions; only the x of label and value differs between the two
    // calls.
    const struct {
        const char* label;
        int id;
        int y;
    } rows[] = {{"Model ", modelId, 47}, {"Version", versionId, 60}, {"CRC", crcId, 72}};
    // Each row adds its label and then its value, so with labelX 14 and valueX 87 "Version" sits
    // at (14,60) 69 wide and its value at (87,60) 55 wide, ending at x 142 inside the group that
    // ends at 147.
    for (const auto& row : rows) {
        controls.push_back(Label(row.label, labelX, row.y, 69, 10));
        controls.push_back(Value(row.id, "N/A", valueX, row.y, 55, 10));
    }
}

platform::DialogTemplate Build() {
    platform::DialogTemplate page;
    // kTemplateId, 129, is the number this template is known by.
    page.resourceId = kTemplateId;
    page.caption = "Update";
    page.fontFace = "System";
    page.pointSize = 10;
    page.width = 298;
    page.height = 211;
    // The hidden type, interface and touch rows are never shown; their sizes are ours.
    page.controls = {
        {kNoControlId, ControlKind::GroupBox, "Current Controller", 7, 7, 140, 80, kVisible | kCentred},
        Label("Loader Version", 14, 34, 69, 10),
        Value(kLoaderMajorText, "N/A", 91, 34, 25, 10),
        Value(kLoaderMinorText, "N/A", 118, 34, 24, 10),
        Label("FW Update", 14, 20, 69, 10),
        Value(kFwUpdateText, "N/A", 91, 20, 51, 10),
        Label("Type", 158, 30, 18, 8, kHidden),
        Label("Interface", 198, 18, 20, 8, kHidden),
        Label("Support Touch", 198, 30, 20, 8, kHidden),
        Value(kTypeText, "N/A", 177, 29, 20, 8, kHidden),
        Value(kInterfaceText, "N/A", 222, 19, 20, 8, kHidden),
        Value(kSupportTouchText, "N/A", 222, 31, 20, 8, kHidden),

        {kNoControlId, ControlKind::GroupBox, "Target Firmware", 151, 7, 140, 80, kVisible | kCentred},
        Label("Type", 157, 18, 18, 8, kHidden),
        Label("Interface", 244, 18, 20, 8, kHidden),
        Label("Support Touch", 244, 31, 20, 8, kHidden),
        Value(kImageFamilyText, "N/A", 177, 17, 20, 8, kHidden),
        Value(kImageInterfaceText, "N/A", 265, 18, 20, 8, kHidden),
        Value(kImageTouchText, "N/A", 265, 30, 20, 8, kHidden),

        {kNoControlId, ControlKind::GroupBox, "Image Name", 7, 92, 283, 27, kVisible},
        Value(kImageNameText, "N/A", 12, 102, 273, 13),
        Label("Erase :", 8, 122, 64, 8),
        Value(kErasePercentText, "0 %", 76, 122, 30, 8),
        {kEraseProgress, ControlKind::ProgressBar, "", 7, 132, 283, 6, kVisible},
        Label("Download :", 8, 141, 64, 8),
        Value(kDownloadPercentText, "0 %", 76, 141, 30, 8),
        {kDownloadProgress, ControlKind::ProgressBar, "", 7, 151, 283, 6, kVisible},
        {kWaitProgress, ControlKind::SmoothProgressBar, "", 7, 159, 283, 6, kVisible},
        {kBanner, ControlKind::TextLeft, "", 8, 171, 283, 21, kVisible},
        {kLoopCountText, ControlKind::TextRight, "-", 7, 195, 14, 8, kVisible},
        {kStatusText, ControlKind::TextRight, "-", 34, 196, 257, 8, kHidden},

        {kVerifyButton, ControlKind::DefaultPushButton, "Read/ Verify FW", 211, 183, 13, 21, kHiddenDisabled},
        {kEraseButton, ControlKind::PushButton, "Erase", 226, 183, 12, 21, kHiddenDisabled},
        {kLoadImageButton, ControlKind::PushButton, "Load Image", 246, 180, 13, 24, kHiddenDisabled},
        {kGoButton, ControlKind::PushButton, "Go!", 263, 183, 13, 21, kHiddenDisabled},
    };
    // These rows are appended after the initialiser list, so they follow the four buttons in
    // control order.
    AddIdentityRows(page.controls, 14, 87, kModelText, kVersionText, kCrcText);
    // The right group's values start at 229 and, being 55 wide, end at 284, inside the group that
    // ends at 291.
    AddIdentityRows(page.controls, 158, 229, kImageModelText, kImageVersionText, kImageCrcText);
    return page;
}

}  // namespace

const platform::DialogTemplate& UpdatePageTemplate() {
    // The function-local static is built on the first call only; later calls return the same
    // object.
    static const platform::DialogTemplate page = Build();
    return page;
}

}  // namespace update_page
