#pragma once
// The top-level widget behind a dialog, a sheet or a plain window. It turns the user's
// input into messages for the window, queued in order with everything else and
// delivered by whichever loop serves that window: close box, keys, left mouse button,
// the extra system-menu items, and for dialogs Esc and Enter as Cancel and OK.
#include <QImage>
#include <QWidget>
#include <cstdint>
#include <vector>

#include "platform/Window.h"

namespace platform::qt {

// Queues `message` for `window` with the given parameters; dropped if the window is
// gone by the time it would be delivered.
void PostInput(CWindow* window, uint32_t message, uintptr_t wParam, intptr_t lParam);

class CWindowFrame : public QWidget {
public:
    enum class Kind { Dialog, Plain };
    // `keyTarget` gets the key-downs: the dialog itself, or a sheet's page.
    CWindowFrame(CWindow* window, Kind kind);
    void SetKeyTarget(CWindow* target) { keyTarget = target; }
    void SetDefaultButton(uintptr_t controlId) { defaultButton = controlId; }
    void SetSystemMenu(const std::vector<SystemMenuItem>& items) { systemMenu = items; }
    void SetPicture(const QImage& image);
    const QImage& Picture() const { return picture; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void PostMouse(uint32_t message, QMouseEvent* event);

    CWindow* window;
    CWindow* keyTarget;
    Kind kind;
    uintptr_t defaultButton = IDOK;
    std::vector<SystemMenuItem> systemMenu;
    QImage picture;
};

}  // namespace platform::qt
