// FWInfoConfirm's questions are asked also in an automatic run: a station set up to
// confirm wants a person to decide about an image that does not fit the controller.
#include "EngineFixture.h"

namespace enginetest {
namespace {

struct Question {
    const char* name;
    int family;
    const char* model;
    int answer;
    const char* question;
    int loaded;
};

class AutoRunQuestionTest : public EngineTest, public ::testing::WithParamInterface<Question> {};

TEST_P(AutoRunQuestionTest, AskedAndTheAnswerDecides) {
    const Question& c = GetParam();
    sim::ControllerSpec spec;
    spec.family = c.family;
    spec.model = c.model;
    bus.AddController(spec);
    PlacePresetImage();  // family ZOVA3500 SERIES, model 3503
    WriteSettings("FWInfoConfirm=1\r\n");  // AutoRun is on by preset
    Start();
    backend.ScriptedPrompter().Script({c.answer});

    EXPECT_EQ(engine::LoadImage(page->Steps()), c.loaded);
    ASSERT_FALSE(Prompts().empty());
    EXPECT_EQ(Prompts()[0].box.text, c.question);
    EXPECT_EQ(Prompts()[0].box.buttons, platform::BoxButtons::YesNo);
}

INSTANTIATE_TEST_SUITE_P(
    AutoRun, AutoRunQuestionTest,
    ::testing::Values(
        Question{"OtherTypeRefused", 6200, "R3503-66", platform::IDNO,
                 "Controller Type: \"ZOVA6200 SERIES\" is different with FW: \"ZOVA3500 SERIES\"\r\n Do you want to "
                 "download it?\r\n",
                 0},
        Question{"OtherModelAccepted", 3500, "P3500-77", platform::IDYES,
                 "Controller Model: \"P3500-77\" is different with FW: \"3503\"\r\n Do you want to download it?\r\n", 1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace enginetest
