// The page itself: construction and teardown, the exchange of its texts with the
// controls, its defaults, posting to itself, and the context it hands the update steps.
#include "update/page/UpdatePage.h"

#include "device/CtlBridge.h"
#include "platform/DebugOutput.h"
#include "update/page/UpdatePageTemplate.h"

using namespace update_page;

namespace {

// Pairs a control id with a pointer to a PageTexts member, so that one loop exchanges every bound
// text.
struct TextBinding {
    int controlId;
    std::string engine::PageTexts::*member;
};

// The image name is missing from this table because its exchange carries a length limit.
constexpr TextBinding kTextBindings[] = {
    {kTypeText, &engine::PageTexts::typeName},
    {kModelText, &engine::PageTexts::modelName},
    {kVersionText, &engine::PageTexts::versionName},
    {kCrcText, &engine::PageTexts::crc},
    {kLoaderMajorText, &engine::PageTexts::loaderMajor},
    {kLoaderMinorText, &engine::PageTexts::loaderMinor},
    {kFwUpdateText, &engine::PageTexts::fwUpdate},
    {kSupportTouchText, &engine::PageTexts::supportTouch},
    {kInterfaceText, &engine::PageTexts::interfaceName},
    {kImageFamilyText, &engine::PageTexts::imageFamily},
    {kImageModelText, &engine::PageTexts::imageModel},
    {kImageVersionText, &engine::PageTexts::imageVersion},
    {kImageCrcText, &engine::PageTexts::imageCRC},
    {kImageTouchText, &engine::PageTexts::imageTouch},
    {kImageInterfaceText, &engine::PageTexts::imageInterface},
    {kErasePercentText, &engine::PageTexts::erasePercent},
    {kDownloadPercentText, &engine::PageTexts::downloadPercent},
    {kStatusText, &engine::PageTexts::statusLine},
    {kLoopCountText, &engine::PageTexts::loopText},
};
// The most characters the image name control exchanges.
constexpr size_t kImageNameLimit = 2048;

constexpr const char* kZeroPercent = " 0 %";
constexpr const char* kNoImageText = "-";

}  // namespace

CUpdatePage::CUpdatePage() : platform::CPropertyPage(UpdatePageTemplate()) {}

CUpdatePage::~CUpdatePage() {
    // The library would otherwise go on calling OnModeReport on a page that is gone.
    if (reportCookie) device::DevUnregisterCallback(deviceHandle, reportCookie);
    // The handle is closed only after the report callback registered on it has been removed above.
    if (deviceHandle) {
        device::CloseHIDDevice(deviceHandle);
        deviceHandle = 0;
    }
    iniFile.reset();
    platform::DebugOutput("[TervexUpdate] Exit.\n");
}

platform::CWindow& CUpdatePage::MainWindow() {
    // The page returns its sheet when it has one, otherwise itself, so the title, icon and
    // top-most setting go to the right window.
    if (platform::CPropertySheet* sheet = Sheet()) return *sheet;
    return *this;
}

void CUpdatePage::DoDataExchange(platform::CDataExchange& exchange) {
    // The direction comes from the exchange; ShowTexts calls UpdateData(false), which pushes every
    // text to its control.
    for (const TextBinding& binding : kTextBindings) exchange.Text(binding.controlId, texts.*binding.member);
    exchange.Text(kImageNameText, texts.imageName, kImageNameLimit);
}

void CUpdatePage::PostToPage(uint32_t message) { PostWithRetry(message); }

void CUpdatePage::SetDefaults() {
    ApplyBaseValues(settings);
    deviceHandle = 0;
    iniFile.reset();
    handleRegistration = 0;
    verifyState = 0;
    multiModel = 0;
    // -1 marks "no target chosen". SelectTargetEntry fails when a model check leaves it at -1.
    targetIndex = -1;
    run.waitLimit = 60;
    run.waitSeconds = 0;
    run.loopCount = 0;
    run.imageLoaded = run.eraseDone = run.downloadDone = run.updateDone = 0;
    run.retryPending = run.resetPending = run.busy = 0;
    run.imagePath.clear();
    run.resultLog.clear();

    // The erase bar has range 0 to 6 with step 1.
    SetProgressRange(kEraseProgress, 0, 6);
    SetProgressPos(kEraseProgress, 0);
    SetProgressStep(kEraseProgress, 1);
    // The wait bar's upper end is run.waitLimit, which is 60 at this point.
    SetProgressRange(kWaitProgress, 0, run.waitLimit);
    SetProgressPos(kWaitProgress, 0);
    SetProgressStep(kWaitProgress, 1);
    texts.erasePercent = texts.downloadPercent = kZeroPercent;
    for (std::string* text : {&texts.imageFamily, &texts.imageModel, &texts.imageVersion, &texts.imageCRC,
                              &texts.imageTouch, &texts.imageInterface})
        *text = kNoImageText;
}

engine::CStepContext CUpdatePage::Steps() {
    // The context is built anew on each call from the run, the settings, the controller state, the
    // texts and the page itself as the step interface.
    return engine::CStepContext{run,          settings,       targetIndex,     iniFile,    texts, deviceHandle,
                                deviceRecord, controllerKind, closeAfterReset, multiModel, *this};
}

