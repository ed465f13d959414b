#pragma once
// Message boxes and the open-file dialog. Both are modal: while one is open a nested
// loop keeps posted messages and timers flowing. The backend's prompter answers them:
// real boxes on Qt, a script on the headless backend. Off screen nobody can answer: a
// box then gets its safe answer at once and a file dialog is cancelled, without waiting.
// Every box and dialog goes to the debug output too, with the answer it got.
#include <optional>
#include <string>

#include "platform/Window.h"

namespace platform {

enum class BoxIcon { None, Information, Warning, Error, Exclamation };
enum class BoxButtons { Ok, YesNo };

struct MessageBoxRequest {
    CWindow* owner = nullptr;  // nullptr: no owner window
    std::string text;
    std::string caption;
    BoxIcon icon = BoxIcon::None;
    BoxButtons buttons = BoxButtons::Ok;
};

struct OpenFileRequest {
    CWindow* owner = nullptr;
    std::string defaultExtension;
    std::string initialName;
    // Pairs of description and patterns separated by '|', ending in "||",
    // for example "Firmware (*.35p)|*.35p|All Files (*.*)|*.*||".
    std::string filter;
    bool hideReadOnly = true;
};

class IPrompter {
public:
    virtual ~IPrompter() = default;
    // Returns IDOK, IDYES or IDNO.
    virtual int Ask(const MessageBoxRequest& request) = 0;
    // Returns the chosen path, or nothing when cancelled.
    virtual std::optional<std::string> ChooseFile(const OpenFileRequest& request) = 0;
};

// Whether a person can see and answer the program's windows; false off screen. The
// backend knows: programs ask here instead of guessing from the environment.
bool SomeoneCanAnswer();
// The answer that does not go ahead: IDOK for an OK box, IDNO for a question. A box
// gets it when nobody can answer and when a quit request closes it.
int SafeAnswer(BoxButtons buttons);

// Shows a message box through the installed backend's prompter.
int MessageBox(CWindow* owner, const std::string& text, const std::string& caption,
               BoxIcon icon = BoxIcon::None, BoxButtons buttons = BoxButtons::Ok);
std::optional<std::string> OpenFileDialog(const OpenFileRequest& request);

}  // namespace platform
