// Boxes and file dialogs in the debug output, and what they get when nobody can answer.
#include <gtest/gtest.h>

#include <string>

#include "platform/Backend.h"
#include "platform/DebugOutput.h"
#include "platform/Prompter.h"
#include "platform/headless/Headless.h"
#include "tests/platform_events/Probe.h"

using namespace platform;

namespace {

// Gathers all debug output into text for as long as the object lives.
class CDebugLines {
public:
    CDebugLines() {
        SetDebugSink([this](std::string_view line) { text += line; });
    }
    // Resets the sink to empty so that nothing writes into text after it is gone.
    ~CDebugLines() { SetDebugSink({}); }
    std::string text;
};

// One case: whether someone can answer, the buttons, the expected answer and the debug line that
// answer produces.
struct AskCase {
    const char* name;
    bool someoneAnswers;
    BoxButtons buttons;
    int expected;
    const char* answerLine;
};

}  // namespace

TEST(UnansweredBox, EveryBoxIsWrittenOutWithItsAnswerAndNobodyGetsTheSafeOneAtOnce) {
    const AskCase cases[] = {
        {"a person says Yes", true, BoxButtons::YesNo, IDYES, "Message box \"Error!\" answered Yes\r\n"},
        {"a person says OK", true, BoxButtons::Ok, IDOK, "Message box \"Error!\" answered OK\r\n"},
        {"nobody: a question gets No", false, BoxButtons::YesNo, IDNO,
         "Message box \"Error!\" answered No at once: no display to answer it\r\n"},
        {"nobody: OK", false, BoxButtons::Ok, IDOK,
         "Message box \"Error!\" answered OK at once: no display to answer it\r\n"},
    };
    for (const AskCase& c : cases) {
        SCOPED_TRACE(c.name);
        headless::CHeadlessBackend backend;
        backend.SetSomeoneCanAnswer(c.someoneAnswers);
        // A person reads for 4 s before answering; nobody answers at once.
        backend.ScriptedPrompter().Script(headless::Answer{c.expected, {}, 4000, 0});
        CDebugLines debug;
        CProbe page;

        EXPECT_EQ(SomeoneCanAnswer(), c.someoneAnswers);
        // Unlike the first line, the box text is written to the debug line with \r\n as visible
        // escape characters.
        EXPECT_EQ(MessageBox(&page, "MCU Reset Fail!\r\nPlease try again.", "Error!", BoxIcon::Warning, c.buttons),
                  c.expected);
        EXPECT_EQ(debug.text, "Message box \"Error!\": MCU Reset Fail!\\r\\nPlease try again.\r\n" +
                                  std::string(c.answerLine));
        // Answered at once with no display, so the scripted prompter is never asked and records
        // nothing.
        EXPECT_EQ(backend.ScriptedPrompter().Prompts().size(), c.someoneAnswers ? 1u : 0u);
        // Only a person spends the scripted 4000 ms; the unanswered box moves no time.
        EXPECT_EQ(backend.VirtualClock().NowMs(), c.someoneAnswers ? 4000u : 0u);
    }
}

TEST(UnansweredBox, FileDialogIsWrittenOutAndNobodyCancelsIt) {
    for (bool someoneAnswers : {true, false}) {
        SCOPED_TRACE(someoneAnswers ? "a person chooses" : "nobody");
        headless::CHeadlessBackend backend;
        backend.SetSomeoneCanAnswer(someoneAnswers);
        backend.ScriptedPrompter().Script(headless::Answer{IDOK, std::string("/line/a.35p"), 0, 0});
        CDebugLines debug;

        // The request's third field, *.35p, is what the debug line shows.
        std::optional<std::string> chosen = OpenFileDialog(OpenFileRequest{nullptr, "35p", "*.35p", "|*.35p||"});
        EXPECT_EQ(chosen, someoneAnswers ? std::optional<std::string>("/line/a.35p") : std::nullopt);
        // With no display, the dialog is cancelled at once and gives no file.
        EXPECT_EQ(debug.text, someoneAnswers ? "File dialog: *.35p\r\nFile dialog answered /line/a.35p\r\n"
                                             : "File dialog: *.35p\r\nFile dialog answered Cancel at once: no "
                                               "display to answer it\r\n");
    }
}

TEST(UnansweredBox, WithoutABackendNobodyAnswers) {
    CDebugLines debug;
    // Without a backend, nobody can answer, so a Yes/No box gets No at once and the debug line
    // says so.
    EXPECT_FALSE(SomeoneCanAnswer());
    EXPECT_EQ(MessageBox(nullptr, "Delete?", "TervexUpdate", BoxIcon::Warning, BoxButtons::YesNo), IDNO);
    EXPECT_NE(debug.text.find("answered No at once"), std::string::npos);
}
