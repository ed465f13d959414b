#include "platform/Prompter.h"

#include "platform/Backend.h"

namespace platform {

int MessageBox(CWindow* owner, const std::string& text, const std::string& caption, BoxIcon icon,
               BoxButtons buttons) {
    return Backend().Prompter().Ask(MessageBoxRequest{owner, text, caption, icon, buttons});
}

std::optional<std::string> OpenFileDialog(const OpenFileRequest& request) {
    return Backend().Prompter().ChooseFile(request);
}

}  // namespace platform
