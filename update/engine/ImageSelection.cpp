// Choosing the firmware image, reading it into LoadedImage and checking it against the
// connected controller.
#include <algorithm>

#include "platform/DebugOutput.h"
#include "platform/EventLoop.h"
#include "platform/Prompter.h"
#include "platform/system/ProgramPath.h"
#include "update/engine/ImageAcceptance.h"
#include "update/engine/StepText.h"
#include "update/image/ImageReader.h"
#include "update/page/PageText.h"
#include "update/page/UpdatePage.h"

using namespace update_page;

namespace engine {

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

int ClampTolerance(int tolerance) { return std::clamp(tolerance, 40, 500); }

}  // namespace engine

namespace {

constexpr const char* kLoadErrorText = "Load frimware file error!";

bool AskYesNo(CUpdatePage& page, const std::string& text) {
    return platform::MessageBox(&page, text, "TervexUpdate", platform::BoxIcon::Warning, platform::BoxButtons::YesNo) ==
           platform::IDYES;
}

std::string DifferenceQuestion(const char* what, const std::string& controller, const std::string& image) {
    return std::string(what) + ": \"" + controller + "\" is different with FW: \"" + image +
           "\"\r\n Do you want to download it?\r\n";
}

void MakeLower(std::string& text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
}

}  // namespace

void CUpdatePage::OnLoadImageClicked() {
    for (TargetEntry& target : settings.targets) target.targetFirmware.clear();
    LoadImage();
}

int CUpdatePage::LoadImage() {
    // The dialog offers the family of the controller found before the image.
    const image::ControllerFamily* current = image::FamilyByKind(controllerKind);
    const std::string filter(current ? current->dialogFilter : image::kNoFamilyDialogFilter);
    const std::string initialName(current ? current->initialFileName : image::kNoFamilyInitialFileName);

    if (settings.autoRun || (!imagePath.empty() && !Target().targetFirmware.empty())) {
        resultLog += "[TervexUpdate] Auto run preload image\r\n" + Target().targetFirmware + "\r\n";
        texts.imageName = Target().targetFirmware;
        ShowTexts();
    } else {
        targetIndex = 0;
        std::optional<std::string> chosen = platform::OpenFileDialog(
            platform::OpenFileRequest{this, "Tervex Firmware Image", initialName, filter, true});
        if (!chosen) {
            resultLog += "[TervexUpdate] Load image cancel\r\n";
            return 0;
        }
        imagePath = *chosen;
        texts.imageName = Target().targetFirmware = std::string(FileNamePart(imagePath));
        resultLog += imagePath + "\r\n";
        if (settings.preLoadImage) {
            if (!iniFile) {
                // The settings were dropped with the controller: read them again first.
                iniFile = std::make_unique<CIniFile>(platform::BesideProgram(kSettingsFileName));
                if (!LoadSettings(*iniFile, settings)) {
                    platform::MessageBox(this, "Read Setting File Error!", "Warning", platform::BoxIcon::Warning);
                } else {
                    settings.calTolerance1 = engine::ClampTolerance(settings.calTolerance1);
                    settings.calTolerance2 = engine::ClampTolerance(settings.calTolerance2);
                }
            }
            iniFile->WriteString(kSettingsSection, "PreLoadImageName", imagePath);
            EnableControl(kLoadImageButton, false);
            EnableControl(kGoButton, true);
        }
        ShowTexts();
    }

    MakeLower(texts.imageName);
    const image::ControllerFamily* family = image::FamilyByExtension(texts.imageName);
    if (!family) {
        resultLog += image::kUnknownFormatLogLine;
        ShowTexts();
        return 0;
    }
    resultLog += family->updateLogLine;
    controllerKind = family->applicationKind;

    const bool directory = family->layout == image::ImageLayout::Directory;
    const image::ReadResult read =
        directory ? image::ReadDirectoryImage(imagePath, *loadedImage, imageInfo)
                  : image::ReadBlockImage(
                        imagePath, *loadedImage, imageInfo,
                        [this](const image::ImageInfo& info) { return AcceptImageForController(info); },
                        [this](std::string_view text) {
                            platform::MessageBox(this, std::string(text), std::string(image::kHeaderErrorCaption),
                                                 platform::BoxIcon::Warning);
                        });
    if (!read) {
        platform::DebugOutput(engine::ToolLine("Image not read: " + std::string(read.reason)));
        if (!directory) resultLog += "[TervexUpdate] Load image fail\r\n";
        if (!settings.autoRun)
            platform::MessageBox(this, std::string(kLoadErrorText) + "\r\nPlease try again.", "Error!",
                                 platform::BoxIcon::Warning);
        resultLog += engine::ToolLine(kLoadErrorText);
        texts.statusLine = std::string(kLoadErrorText) + "\r\n";
        ShowTexts();
        return 0;
    }
    if (directory) resultLog += "[TervexUpdate] Load image success\r\n";
    texts.imageFamily = imageInfo.family;
    texts.imageModel = imageInfo.model;
    texts.imageVersion = imageInfo.version;
    texts.imageCRC = imageInfo.checksum;
    texts.imageTouch = imageInfo.touchPoints;
    texts.imageInterface = imageInfo.interfaceName;
    if (!deviceHandle) {
        resultLog += "[TervexUpdate] Invalid device handle\r\n";
        ShowTexts();
        return 0;
    }
    EnableControl(kGoButton, true);
    ShowTexts();

    ResetUpdateState();
    SetProgressPos(kEraseProgress, 0);
    SetProgressPos(kDownloadProgress, 0);
    texts.erasePercent = texts.downloadPercent = engine::PercentText(0);
    SetProgressStep(kDownloadProgress, 1);
    imageLoaded = 1;
    ShowTexts();
    return 1;
}

bool CUpdatePage::AcceptImageForController(const image::ImageInfo& info) {
    if (!deviceHandle) {
        ShowTexts();
        return true;
    }
    // Asked also in automatic mode: a station set up to confirm wants a person to decide.
    if (settings.fwInfoConfirm) {
        if (texts.typeName != info.family &&
            !AskYesNo(*this, DifferenceQuestion("Controller Type", texts.typeName, info.family)))
            return false;
        if (!Contains(texts.modelName, info.model) &&
            !AskYesNo(*this, DifferenceQuestion("Controller Model", texts.modelName, info.model)))
            return false;
    }
    if (!multiModel) return true;

    const int controllerClass = engine::VersionClass(texts.versionName);
    const int imageClass = engine::VersionClass(info.version);
    const int upgradeFrom = settings.wt1UpgradeFromModel;
    if (controllerClass == imageClass || controllerClass == upgradeFrom) {
        if (controllerClass == upgradeFrom)
            engine::DebugLine("Upgrade From Model: " + std::to_string(upgradeFrom) + ".");
        return true;
    }
    if (settings.checkModel) {
        const std::string text = "Check WT1 Model Fail! (" + texts.versionName + " <-> " + info.version + ")\r\n";
        platform::DebugOutput("[TervexUpdate] " + text);
        platform::MessageBox(this, text, "TervexUpdate", platform::BoxIcon::Error);
        if (settings.autoExit) {
            // The tool ends here: the result file says why.
            resultLog += "[TervexUpdate] " + text + "TervexAutoUpdate Result: FAIL!";
            WriteFailResult();
            platform::RequestQuit(0);
        }
        return false;
    }
    const std::string question = DifferenceQuestion("WT1 Model", texts.versionName, info.version);
    resultLog += question;
    return AskYesNo(*this, question);
}
