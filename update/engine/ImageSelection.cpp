// Choosing the firmware image, reading it into LoadedImage and checking it against the
// connected controller.
#include <algorithm>

#include "platform/DebugOutput.h"
#include "platform/EventLoop.h"
#include "platform/Prompter.h"
#include "platform/system/ProgramPath.h"
#include "update/engine/ImageAcceptance.h"
#include "update/engine/StepText.h"
#include "update/engine/UpdateSteps.h"
#include "update/image/ImageReader.h"

namespace engine {

// Only the first two characters count: a digit 0 to 5 followed by '.' picks the class. So "3.10"
// gives 3 and "1.0" gives 1, while "10.2" (second character '0'), "3" and "" give 9. Two
// unrecognised texts therefore both give 9 and compare equal in AcceptImageForController.
int VersionClass(std::string_view version) {
    if (version.size() < 2 || version[1] != '.') return 9;
    switch (version[0]) {
        case '0':
        case '1': return 1;
        case '2': return 2;
        case '3': return 3;
        case '4': return 4;
        case '5': return 5;
        default: return 9;
    }
}

// Values outside the range snap to its ends: 30 becomes 40, 600 becomes 500, and 250 stays.
int ClampTolerance(int tolerance) { return std::clamp(tolerance, 40, 500); }

namespace {

using Bar = IStepPage::Bar;
using Button = IStepPage::Button;

// Shown in the error box, the log line and the status line whenever reading the image fails.
constexpr const char* kLoadErrorText = "Load frimware file error!";

// Any answer other than Yes gives false.
bool AskYesNo(const CStepContext& step, const std::string& text) {
    return platform::MessageBox(step.page.BoxOwner(), text, "TervexUpdate", platform::BoxIcon::Warning,
                                platform::BoxButtons::YesNo) == platform::IDYES;
}

// Example: ("Controller Model", "A1", "B2") gives Controller Model: "A1" is different with FW:
// "B2", then the download question on its own line.
std::string DifferenceQuestion(const char* what, const std::string& controller, const std::string& image) {
    return std::string(what) + ": \"" + controller + "\" is different with FW: \"" + image +
           "\"\r\n Do you want to download it?\r\n";
}

// Only A to Z change, so the extension lookup below sees "FW.BIN" as "fw.bin"; every other byte is
// left as it is.
void MakeLower(std::string& text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
}

}  // namespace

// Clearing every target's firmware name makes the preload branch in LoadImage false unless autoRun
// is set, so the file dialog is offered.
void ChooseImage(const CStepContext& step) {
    for (TargetEntry& target : step.settings.targets) target.targetFirmware.clear();
    LoadImage(step);
}

// Returns 1 only when an image of a known family was read and a device handle is open. Every other
// exit returns 0, with the reason in the log or the status line. Choosing a family replaces
// controllerKind with that family's application kind before the image is read.
int LoadImage(const CStepContext& step) {
    UpdateRun& run = step.run;
    UpdateSettings& settings = step.settings;
    PageTexts& texts = step.texts;
    // The dialog offers the family of the controller found before the image.
    const image::ControllerFamily* current = image::FamilyByKind(step.controllerKind);
    // Without a family for the current kind, the generic filter and initial name are used.
    const std::string filter(current ? current->dialogFilter : image::kNoFamilyDialogFilter);
    const std::string initialName(current ? current->initialFileName : image::kNoFamilyInitialFileName);

    // Automatic runs, and runs where both a path and a target name are already known, skip the
    // dialog and reuse the target's firmware name.
    if (settings.autoRun || (!run.imagePath.empty() && !step.Target().targetFirmware.empty())) {
        run.resultLog += "[TervexUpdate] Auto run preload image\r\n" + step.Target().targetFirmware + "\r\n";
        texts.imageName = step.Target().targetFirmware;
        step.page.ShowTexts();
    } else {
        // An image picked by hand always becomes target entry 0.
        step.targetIndex = 0;
        std::optional<std::string> chosen = platform::OpenFileDialog(
            platform::OpenFileRequest{step.page.BoxOwner(), "Tervex Firmware Image", initialName, filter, true});
        // Cancelling leaves imagePath and the texts unchanged.
        if (!chosen) {
            run.resultLog += "[TervexUpdate] Load image cancel\r\n";
            return 0;
        }
        run.imagePath = *chosen;
        // Only the file-name part goes to the shown name and to target 0; the full path stays in
        // imagePath.
        texts.imageName = step.Target().targetFirmware = std::string(FileNamePart(run.imagePath));
        run.resultLog += run.imagePath + "\r\n";
        // With preLoadImage, the chosen path is written to the settings file and the load button
        // is locked, which leaves Go as the next action.
        if (settings.preLoadImage) {
            if (!step.iniFile) {
                // The settings were dropped with the controller: read them again first.
                step.iniFile = std::make_unique<CIniFile>(platform::BesideProgram(kSettingsFileName));
                if (!LoadSettings(*step.iniFile, settings)) {
                    platform::MessageBox(step.page.BoxOwner(), "Read Setting File Error!", "Warning",
                                         platform::BoxIcon::Warning);
                } else {
                    // The tolerances are clamped only when the settings were read again
                    // successfully.
                    settings.calTolerance1 = ClampTolerance(settings.calTolerance1);
                    settings.calTolerance2 = ClampTolerance(settings.calTolerance2);
                }
            }
            // iniFile is set here, either from before or from the reload just above.
            step.iniFile->WriteString(kSettingsSection, "PreLoadImageName", run.imagePath);
            step.page.EnableButton(Button::LoadImage, false);
            step.page.EnableButton(Button::Go, true);
        }
        step.page.ShowTexts();
    }

    // The lower-case name is also what the page shows from here on.
    MakeLower(texts.imageName);
    // The family is found from the file extension alone.
    const image::ControllerFamily* family = image::FamilyByExtension(texts.imageName);
    if (!family) {
        run.resultLog += image::kUnknownFormatLogLine;
        step.page.ShowTexts();
        return 0;
    }
    run.resultLog += family->updateLogLine;
    step.controllerKind = family->applicationKind;

    // Directory images are read without the acceptance callback, so AcceptImageForController only
    // runs for block images.
    const bool directory = family->layout == image::ImageLayout::Directory;
    const image::ReadResult read =
        directory ? image::ReadDirectoryImage(run.imagePath, *run.loadedImage, run.imageInfo)
                  : image::ReadBlockImage(
                        run.imagePath, *run.loadedImage, run.imageInfo,
                        [&step](const image::ImageInfo& info) { return AcceptImageForController(step, info); },
                        [&step](std::string_view text) {
                            platform::MessageBox(step.page.BoxOwner(), std::string(text),
                                                 std::string(image::kHeaderErrorCaption), platform::BoxIcon::Warning);
                        });
    // Every read failure takes this path. The "Load image fail" log line is added only for block
    // images, while directory images only log their success.
    if (!read) {
        platform::DebugOutput(ToolLine("Image not read: " + std::string(read.reason)));
        if (!directory) run.resultLog += "[TervexUpdate] Load image fail\r\n";
        // Automatic runs show no box; the failure appears only in the log and the status line.
        if (!settings.autoRun)
            platform::MessageBox(step.page.BoxOwner(), std::string(kLoadErrorText) + "\r\nPlease try again.", "Error!",
                                 platform::BoxIcon::Warning);
        run.resultLog += ToolLine(kLoadErrorText);
        texts.statusLine = std::string(kLoadErrorText) + "\r\n";
        step.page.ShowTexts();
        return 0;
    }
    if (directory) run.resultLog += "[TervexUpdate] Load image success\r\n";
    texts.imageFamily = run.imageInfo.family;
    texts.imageModel = run.imageInfo.model;
    texts.imageVersion = run.imageInfo.version;
    texts.imageCRC = run.imageInfo.checksum;
    texts.imageTouch = run.imageInfo.touchPoints;
    texts.imageInterface = run.imageInfo.interfaceName;
    // The image is read and its texts are shown even without a controller, but the load still
    // returns 0.
    if (!step.deviceHandle) {
        run.resultLog += "[TervexUpdate] Invalid device handle\r\n";
        step.page.ShowTexts();
        return 0;
    }
    step.page.EnableButton(Button::Go, true);
    step.page.ShowTexts();

    // The progress and update state are reset only once the image has been accepted, so a failed
    // load leaves the earlier progress on show.
    ResetUpdateState(step);
    step.page.SetBarPos(Bar::Erase, 0);
    step.page.SetBarPos(Bar::Download, 0);
    texts.erasePercent = texts.downloadPercent = PercentText(0);
    step.page.SetBarStep(Bar::Download, 1);
    // Set last, after every reset above.
    run.imageLoaded = 1;
    step.page.ShowTexts();
    return 1;
}

// The block reader calls this with the header info, and false makes the read fail. Without a
// device handle, every image is accepted.
bool AcceptImageForController(const CStepContext& step, const image::ImageInfo& info) {
    const PageTexts& texts = step.texts;
    const UpdateSettings& settings = step.settings;
    if (!step.deviceHandle) {
        step.page.ShowTexts();
        return true;
    }
    // Asked also in automatic mode: a station set up to confirm wants a person to decide.
    if (settings.fwInfoConfirm) {
        // The type must match exactly, but the controller model only has to contain the image
        // model. So "AB12-X" accepts "AB12". Any No rejects the image.
        if (texts.typeName != info.family &&
            !AskYesNo(step, DifferenceQuestion("Controller Type", texts.typeName, info.family)))
            return false;
        if (!Contains(texts.modelName, info.model) &&
            !AskYesNo(step, DifferenceQuestion("Controller Model", texts.modelName, info.model)))
            return false;
    }
    // The version-class check applies only when multiModel is set.
    if (!step.multiModel) return true;

    const int controllerClass = VersionClass(texts.versionName);
    const int imageClass = VersionClass(info.version);
    const int upgradeFrom = settings.wt1UpgradeFromModel;
    // Example: controller "2.05" is class 2 and image "3.01" is class 3. With the upgrade-from
    // setting at 2, the image is accepted and the debug line is written. With the setting at 0,
    // the image is refused or the user is asked.
    if (controllerClass == imageClass || controllerClass == upgradeFrom) {
        if (controllerClass == upgradeFrom) DebugLine("Upgrade From Model: " + std::to_string(upgradeFrom) + ".");
        return true;
    }
    // With checkModel set, a class mismatch is refused without a question.
    if (settings.checkModel) {
        const std::string text = "Check WT1 Model Fail! (" + texts.versionName + " <-> " + info.version + ")\r\n";
        platform::DebugOutput("[TervexUpdate] " + text);
        platform::MessageBox(step.page.BoxOwner(), text, "TervexUpdate", platform::BoxIcon::Error);
        // With autoExit, a failed result file is written and a quit with 0 is requested; false is
        // still returned to the reader.
        if (settings.autoExit) {
            // The tool ends here: the result file says why.
            step.run.resultLog += "[TervexUpdate] " + text + "TervexAutoUpdate Result: FAIL!";
            WriteFailResult(step);
            platform::RequestQuit(0);
        }
        return false;
    }
    // Without checkModel the user decides, and the question is logged whatever the answer.
    const std::string question = DifferenceQuestion("WT1 Model", texts.versionName, info.version);
    step.run.resultLog += question;
    return AskYesNo(step, question);
}

}  // namespace engine
