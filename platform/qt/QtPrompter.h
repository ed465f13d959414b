#pragma once
// Real message boxes and the open-file dialog. Each is window-modal to its owner and
// waits in a nested platform loop, so timers, posted messages and removal notices keep
// flowing while it is open. It returns as soon as the user answers, whether or not
// other windows exist, and may be asked from a window's own thread (the widgets stay
// on the GUI thread). A quit request made meanwhile, or the owner window going, closes
// it with the safe answer (OK, or No for a question; cancel for a file dialog).
#include <QStringList>
#include <functional>

#include "platform/Prompter.h"

class QWidget;

namespace platform::qt {

// The filter list of a QFileDialog for a '|'-separated filter text, with a wildcard
// initial file name offered first as it is given.
QStringList NameFilters(const std::string& filter, const std::string& initialName);

class CQtPrompter : public IPrompter {
public:
    // `ownerWidget` finds the widget of an owner window (nullptr when it has none); it is
    // called on the GUI thread.
    explicit CQtPrompter(std::function<QWidget*(const CWindow*)> ownerWidget) : ownerWidget(std::move(ownerWidget)) {}
    int Ask(const MessageBoxRequest& request) override;
    std::optional<std::string> ChooseFile(const OpenFileRequest& request) override;

private:
    std::function<QWidget*(const CWindow*)> ownerWidget;
};

}  // namespace platform::qt
