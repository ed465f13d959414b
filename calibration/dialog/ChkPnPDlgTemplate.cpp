/*
 * Gives the main and About dialog layouts and the text of the About menu entry. Each layout is a
 * function-local static, built once on the first call and then returned by reference, so every
 * caller shares one object that outlives the call. The main dialog takes its caption, size and the
 * places of its status panel and Run button from shared constants rather than literals.
 */
#include "calibration/dialog/ChkPnPDlgTemplate.h"

#include "calibration/dialog/ChkPnPDlgIds.h"

namespace calibration {
namespace {

using platform::ControlKind;
using platform::kBorder;
using platform::kCentred;
using platform::kNoControlId;
using platform::kReadOnly;
using platform::kVisible;

// Shared by both templates so the two dialogs use the same face.
constexpr const char* kDialogFont = "新細明體";

}  // namespace

const platform::DialogTemplate& MainDialogTemplate() {
    // Only the model and version edits, the status panel and the Run button carry ids; the labels
    // and the group box use kNoControlId, so code cannot address them.
    static const platform::DialogTemplate layout{
        kDialogTemplateId,
        kCaption,
        kDialogFont,
        9,
        kDialogWidth,
        kDialogHeight,
        {
            {kNoControlId, ControlKind::GroupBox, "Controller Information", 7, 7, 261, 56, kVisible},
            {kNoControlId, ControlKind::TextLeft, "Model", 69, 23, 54, 13, kVisible},
            {kModelEdit, ControlKind::Edit, "", 131, 22, 83, 16, kVisible | kReadOnly | kCentred | kBorder},
            {kNoControlId, ControlKind::TextLeft, "Version", 69, 38, 54, 13, kVisible},
            {kVersionEdit, ControlKind::Edit, "", 131, 38, 83, 16, kVisible | kReadOnly | kCentred | kBorder},
            // The status panel; its own text is always painted over.
            {kStatusPanel, ControlKind::TextLeft, "Static", kStatusPanelPlace.x, kStatusPanelPlace.y,
             kStatusPanelPlace.width, kStatusPanelPlace.height, kVisible},
            {kRunButton, ControlKind::PushButton, "Run Hardware Calibration and Test", kRunButtonPlace.x,
             kRunButtonPlace.y, kRunButtonPlace.width, kRunButtonPlace.height, kVisible},
        },
    };
    return layout;
}

const platform::DialogTemplate& AboutDialogTemplate() {
    // The About dialog's size and places are literals, and its one button is the default push
    // button with id platform::IDOK.
    static const platform::DialogTemplate layout{
        kAboutTemplateId,
        "關於 TervexHWCalibration",
        kDialogFont,
        9,
        235,
        55,
        {
            {kNoControlId, ControlKind::Icon, "", 11, 17, 21, 20, kVisible},
            {kNoControlId, ControlKind::TextLeft, "TervexHWCalibration Version 1.0", 40, 10, 134, 8, kVisible},
            {kNoControlId, ControlKind::TextLeft, "Panel test station tool", 40, 25, 134, 8, kVisible},
            {platform::IDOK, ControlKind::DefaultPushButton, "確定", 178, 7, 50, 14, kVisible},
        },
    };
    return layout;
}

std::string AboutMenuText() { return "關於 TervexHWCalibration(&A)..."; }

}  // namespace calibration
