// Page initialisation: defaults, presets and settings, the target entry, the automatic
// start and the preloaded image.
#include <set>

#include "PageFixture.h"
#include "update/page/UpdatePageTemplate.h"

namespace pagetest {
namespace {

// This is the file name of the preset image. The preset entry names it bare, and the run joins it
// to the folder.
constexpr const char* kPresetImage = "R3503-66z03_T1_0x350A_QMX_14p0_64x36_Thqa.35p";

using InitialisationTest = PageTest;

// With no settings file the presets apply: the controller is found, entry 0 is chosen, the preset
// image is set and the automatic start posts one step.
TEST_F(InitialisationTest, PresetsStartTheUpdateOfThePresetImageWithTheControllerFound) {
    bus.AddController({});
    Start();

    EXPECT_NE(page->deviceHandle, 0u);
    EXPECT_EQ(page->targetIndex, 0);
    EXPECT_EQ(page->run.imagePath, folder + "/" + kPresetImage);
    EXPECT_EQ(page->Received(WM_UPDATE_STEP), 1);
    // Both the poll timer and the banner timer run once the page is created.
    EXPECT_TRUE(page->TimerRunning(kDevicePollTimer));
    EXPECT_TRUE(page->TimerRunning(kBannerTimer));
    EXPECT_TRUE(Logged("[TervexUpdate] Check Current Controller Information.\r\n"));
    EXPECT_TRUE(Prompts().empty());

    // Defaults shown before any image is chosen.
    EXPECT_EQ(Text(kErasePercentText), " 0 %");
    EXPECT_EQ(Text(kDownloadPercentText), " 0 %");
    for (int id : {kImageFamilyText, kImageModelText, kImageVersionText, kImageCrcText, kImageTouchText,
                   kImageInterfaceText})
        EXPECT_EQ(Text(id), "-") << id;
    // The wait bar tops out at 60, matching the 60-second wait, and the erase bar tops out at 6.
    const platform::ControlState* wait = page->Control(kWaitProgress);
    EXPECT_EQ(wait->rangeHigh, 60);
    EXPECT_EQ(page->Control(kEraseProgress)->rangeHigh, 6);
}

TEST_F(InitialisationTest, SettingsFileOverridesThePresets) {
    bus.AddController({});
    WriteSettings("AutoRun=0\r\nAlwaysOnTop=1\r\nTargetFirmware1=other.35p\r\n");
    Start();

    // AutoRun=0 stops the automatic start, so no step is posted and no image path is set.
    // TargetFirmware1 becomes the chosen entry's firmware.
    EXPECT_EQ(page->Received(WM_UPDATE_STEP), 0);
    EXPECT_TRUE(page->run.imagePath.empty());
    EXPECT_EQ(page->Target().targetFirmware, "other.35p");
    EXPECT_TRUE(sheet.TopMost());
    // The settings file object is kept once a file has been read.
    EXPECT_NE(page->iniFile, nullptr);
}

TEST_F(InitialisationTest, PreloadedImageIsTheOneTheFirstStepUses) {
    bus.AddController({});
    WriteSettings("PreLoadImage=1\r\nPreLoadImageName=/line/images/custom.35p\r\n");
    Start();

    // The step was posted before the name was taken, and still finds it.
    EXPECT_EQ(page->Received(WM_UPDATE_STEP), 1);
    EXPECT_EQ(page->run.imagePath, "/line/images/custom.35p");
    EXPECT_EQ(page->Target().targetFirmware, "/line/images/custom.35p");
    // The full path goes to the run and the entry, but the image name text shows only the file
    // name. The image can no longer be changed, and Go is enabled.
    EXPECT_EQ(Text(kImageNameText), "custom.35p");
    EXPECT_FALSE(Enabled(kLoadImageButton));
    EXPECT_TRUE(Enabled(kGoButton));
    EXPECT_TRUE(Logged("[TervexUpdate] PreLoadImage: /line/images/custom.35p\r\n"));
}

TEST_F(InitialisationTest, PreloadWithoutANameSaysSoAndKeepsTheEntrysImage) {
    bus.AddController({});
    WriteSettings("PreLoadImage=1\r\n");
    Start();

    EXPECT_TRUE(Logged("[TervexUpdate] PreLoadImage Fail.\r\n"));
    // A preload without a name keeps the preset: the run gets the folder-joined path while the
    // entry keeps the bare name.
    EXPECT_EQ(page->run.imagePath, folder + "/" + kPresetImage);
    EXPECT_EQ(page->Target().targetFirmware, kPresetImage);
}

TEST_F(InitialisationTest, MultiModelControllerIsMarked) {
    sim::ControllerSpec spec;
    spec.family = 3100;
    spec.model = "ZOVA3802A";
    bus.AddController(spec);
    WriteSettings("CheckModel=0\r\n");
    Start();

    EXPECT_EQ(page->multiModel, 1);
    // The log line names "ZOVA3802", not the reported "ZOVA3802A".
    EXPECT_TRUE(Logged("[TervexUpdate] ZOVA3802, multi-model controller.\r\n"));
}

struct EntryCase {
    const char* name;
    sim::ControllerSpec controller;
    const char* settings;
    int targetIndex;             // -1: selection fails
    const char* box;             // expected message box, or nullptr
    platform::BoxIcon icon;
};

sim::ControllerSpec ModelSpec(const char* model) {
    sim::ControllerSpec spec;
    spec.model = model;
    return spec;
}

sim::ControllerSpec LoaderSpec() {
    sim::ControllerSpec spec;
    spec.bootLoader = true;
    return spec;
}

class TargetEntryTest : public PageTest, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(TargetEntryTest, ChoosesTheEntryOrEndsTheTool) {
    const EntryCase& c = GetParam();
    bus.AddController(c.controller);
    WriteSettings(c.settings);
    Start();

    EXPECT_EQ(page->targetIndex, c.targetIndex);
    if (c.box) {
        ASSERT_EQ(Prompts().size(), 1u);
        EXPECT_EQ(Prompts()[0].box.text, c.box);
        EXPECT_EQ(Prompts()[0].box.caption, "TervexUpdate");
        EXPECT_EQ(Prompts()[0].box.icon, c.icon);
        EXPECT_EQ(Prompts()[0].box.owner, page.get());
    } else {
        EXPECT_TRUE(Prompts().empty());
    }
    const bool failed = c.targetIndex < 0;
    // A failed selection leaves a quit pending with code 0 and starts no poll. AutoRun=0, or the
    // failure itself, keeps any step from being posted.
    EXPECT_EQ(platform::PendingQuit(), failed ? std::optional<int>(0) : std::nullopt);
    EXPECT_EQ(page->TimerRunning(kDevicePollTimer), !failed);
    EXPECT_EQ(page->Received(WM_UPDATE_STEP), 0);
}

const EntryCase kEntryCases[] = {
    {"LastEqualModelWins", ModelSpec("ABC"), "AutoRun=0\r\nModel1=ABC\r\nModel3=abc\r\n", 2, nullptr,
     platform::BoxIcon::None},
    {"NoModelMatches", ModelSpec("ABC"), "AutoRun=0\r\nModel1=XYZ\r\n", -1, "Check ModelName Fail!",
     platform::BoxIcon::Error},
    {"BootLoaderCannotBeChecked", LoaderSpec(), "AutoRun=0\r\n", 0, "Check Model with Boot loader!",
     platform::BoxIcon::Warning},
    {"ModelCheckOff", ModelSpec("ABC"), "AutoRun=0\r\nCheckModel=0\r\n", 0, nullptr, platform::BoxIcon::None},
};
INSTANTIATE_TEST_SUITE_P(Page, TargetEntryTest, ::testing::ValuesIn(kEntryCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InitialisationTest, EntryWithoutAModelNeverMatches) {
    // A page is made without Start, so SelectTargetEntry runs on its own with the model check on
    // and entry 0 naming a model.
    page = std::make_unique<CRecordingPage>();
    page->settings.checkModel = 1;
    page->settings.targets[0].model = "R3503-66";
    page->texts.modelName = "";  // a controller that reports no model

    EXPECT_FALSE(page->SelectTargetEntry());
    EXPECT_EQ(page->targetIndex, -1);
    EXPECT_EQ(platform::PendingQuit(), 0);
}

TEST(UpdatePageTemplate, ControlsAreDistinctAndInsideThePage) {
    const platform::DialogTemplate& layout = UpdatePageTemplate();
    std::set<int> ids;
    for (const platform::ControlTemplate& control : layout.controls) {
        EXPECT_GE(control.x, 0);
        EXPECT_GE(control.y, 0);
        EXPECT_LE(control.x + control.width, layout.width) << control.text;
        EXPECT_LE(control.y + control.height, layout.height) << control.text;
        // Controls with kNoControlId are exempt from the distinctness check.
        if (control.id != platform::kNoControlId) EXPECT_TRUE(ids.insert(control.id).second) << control.id;
    }
    EXPECT_EQ(ids.size(), 28u);  // 1000 to 1027
    EXPECT_EQ(*ids.begin(), 1000);
    EXPECT_EQ(*ids.rbegin(), 1027);
}

}  // namespace
}  // namespace pagetest
