/*
 * Logs each message box and file dialog to the debug output before it opens and again with its
 * answer. The backend's prompter is asked only when the backend says someone can answer; otherwise
 * a box gets its safe answer and a dialog gets nothing, without waiting.
 */
#include "platform/Prompter.h"

#include "platform/Backend.h"
#include "platform/DebugOutput.h"

namespace platform {
namespace {

// Appended to the answer line only when nobody could answer.
constexpr const char* kNobodyAnswers = " at once: no display to answer it";

// A text on one debug line: its line breaks written as \r and \n.
std::string OneLine(const std::string& text) {
    // Two lines such as "a" and "b" become the single line a\nb with a literal backslash, so every
    // event stays on one log line.
    std::string line;
    for (char c : text) {
        if (c == '\r') line += "\\r";
        else if (c == '\n') line += "\\n";
        else line += c;
    }
    return line;
}

// Any other value, IDCANCEL included, is logged as OK.
const char* AnswerName(int answer) {
    switch (answer) {
        case IDYES: return "Yes";
        case IDNO: return "No";
        default: return "OK";
    }
}

}  // namespace

bool SomeoneCanAnswer() { return Backend().SomeoneCanAnswer(); }

int SafeAnswer(BoxButtons buttons) { return buttons == BoxButtons::YesNo ? IDNO : IDOK; }

int MessageBox(CWindow* owner, const std::string& text, const std::string& caption, BoxIcon icon,
               BoxButtons buttons) {
    // Written before the box opens, so the output says what a waiting program waits for.
    const std::string box = "Message box \"" + caption + "\"";
    DebugOutput(box + ": " + OneLine(text) + "\r\n");
    IBackend& backend = Backend();
    // Read once, so the choice of answer and the note in the log always agree.
    const bool answerable = backend.SomeoneCanAnswer();
    const int answer = answerable ? backend.Prompter().Ask(MessageBoxRequest{owner, text, caption, icon, buttons})
                                  : SafeAnswer(buttons);
    DebugOutput(box + " answered " + AnswerName(answer) + (answerable ? "" : kNobodyAnswers) + "\r\n");
    return answer;
}

std::optional<std::string> OpenFileDialog(const OpenFileRequest& request) {
    DebugOutput("File dialog: " + OneLine(request.initialName) + "\r\n");
    IBackend& backend = Backend();
    const bool answerable = backend.SomeoneCanAnswer();
    // An unanswerable dialog yields nothing, which the log shows as Cancel.
    std::optional<std::string> chosen = answerable ? backend.Prompter().ChooseFile(request) : std::nullopt;
    DebugOutput("File dialog answered " + (chosen ? OneLine(*chosen) : std::string("Cancel")) +
                (answerable ? "" : kNobodyAnswers) + "\r\n");
    return chosen;
}

}  // namespace platform
