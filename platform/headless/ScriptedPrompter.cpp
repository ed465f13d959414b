/*
 * Answers message boxes and file dialogs from a queue of scripted answers. When the queue is empty
 * it falls back to a default answer. Every prompt is recorded with the virtual time it opened, and
 * the answer can spend virtual time or run the loop while the box is open.
 */
#include "platform/headless/Headless.h"

namespace platform::headless {

void CScriptedPrompter::Script(Answer answer) { script.push_back(std::move(answer)); }

Answer CScriptedPrompter::NextAnswer(Prompt prompt) {
    Answer answer;
    if (script.empty()) {
        prompt.scripted = false;
        // The unscripted default is No for a Yes/No box and OK for any other box or file dialog.
        answer.button = !prompt.fileDialog && prompt.box.buttons == BoxButtons::YesNo ? IDNO : IDOK;
    } else {
        answer = std::move(script.front());
        script.pop_front();
    }
    // The prompt is stamped before any time is spent, so the time is when the box opened.
    prompt.atMs = Clock().NowMs();
    prompts.push_back(std::move(prompt));
    // The box is open from here on: first the user reads, then the loop runs under it.
    if (answer.advanceMs) Clock().SleepMs(static_cast<uint32_t>(answer.advanceMs));
    if (answer.runLoopMs) RunLoopUntil({}, Clock().NowMs() + answer.runLoopMs);
    return answer;
}

int CScriptedPrompter::Ask(const MessageBoxRequest& request) {
    Prompt prompt;
    prompt.box = request;
    return NextAnswer(std::move(prompt)).button;
}

std::optional<std::string> CScriptedPrompter::ChooseFile(const OpenFileRequest& request) {
    Prompt prompt;
    prompt.fileDialog = true;
    prompt.file = request;
    return NextAnswer(std::move(prompt)).path;
}

}  // namespace platform::headless
