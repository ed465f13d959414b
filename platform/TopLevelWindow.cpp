/*
 * Stores the geometry and title before asking the backend, so the backend can read them. The
 * window is marked created only when the backend accepts it.
 */
#include "platform/TopLevelWindow.h"

#include "platform/Backend.h"

namespace platform {

Size ScreenSize() { return Backend().ScreenSize(); }

CTopLevelWindow::~CTopLevelWindow() { Destroy(); }

int CTopLevelWindow::Create(const std::string& title, int left, int top, int outerWidth, int outerHeight) {
    x = left;
    y = top;
    width = outerWidth;
    height = outerHeight;
    SetTitle(title);
    // On refusal the window stays uncreated but keeps its title and geometry.
    if (!Backend().TopLevelCreated(*this)) return 0;
    MarkCreated(true);
    return 1;
}

// MarkCreated informs the backend only when the window was created.
void CTopLevelWindow::Destroy() { MarkCreated(false); }

}  // namespace platform
