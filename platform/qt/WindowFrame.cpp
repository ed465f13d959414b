#include "platform/qt/WindowFrame.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

#include "platform/qt/ControlWidgets.h"
#include "platform/qt/Text.h"

namespace platform::qt {
namespace {

// Letters and digits as their upper-case character; other keys are not passed on.
int KeyCode(int qtKey) {
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)) return qtKey;
    return 0;
}

intptr_t PackPoint(const QPoint& point) {
    // Low 16 bits x, high 16 bits y, each as a signed 16-bit value.
    auto x = static_cast<uint16_t>(static_cast<int16_t>(point.x()));
    auto y = static_cast<uint16_t>(static_cast<int16_t>(point.y()));
    return static_cast<intptr_t>(static_cast<uint32_t>(x) | (static_cast<uint32_t>(y) << 16));
}

}  // namespace

void PostInput(CWindow* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    PostToWindow(window, [window, message, wParam, lParam] { window->OnMessage(message, wParam, lParam); });
}

CWindowFrame::CWindowFrame(CWindow* window, Kind kind) : window(window), keyTarget(window), kind(kind) {
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;
    setWindowFlags(flags);
    setAttribute(Qt::WA_DeleteOnClose, false);
}

void CWindowFrame::SetPicture(const QImage& image) {
    picture = image;
    update();
}

void CWindowFrame::closeEvent(QCloseEvent* event) {
    // The window decides; it goes when the program destroys it.
    event->ignore();
    PostInput(window, kCloseMessage, 0, 0);
}

void CWindowFrame::keyPressEvent(QKeyEvent* event) {
    if (kind == Kind::Dialog && event->modifiers() == Qt::NoModifier) {
        if (event->key() == Qt::Key_Escape) {
            PostInput(window, kCommandMessage, IDCANCEL, 0);
            return;
        }
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            PostInput(window, kCommandMessage, defaultButton, 0);
            return;
        }
    }
    if (int key = KeyCode(event->key())) {
        KeyPress press{key, (event->modifiers() & Qt::ControlModifier) != 0, (event->modifiers() & Qt::AltModifier) != 0,
                       (event->modifiers() & Qt::ShiftModifier) != 0};
        CWindow* target = keyTarget;
        PostToWindow(target, [target, press] { DeliverKeyDown(*target, press); });
    }
    QWidget::keyPressEvent(event);
}

void CWindowFrame::PostMouse(uint32_t message, QMouseEvent* event) {
    if (kind != Kind::Plain || event->button() != Qt::LeftButton) return;
    PostInput(window, message, 0, PackPoint(event->position().toPoint()));
}

void CWindowFrame::mousePressEvent(QMouseEvent* event) { PostMouse(kLeftButtonDown, event); }

void CWindowFrame::mouseReleaseEvent(QMouseEvent* event) { PostMouse(kLeftButtonUp, event); }

void CWindowFrame::paintEvent(QPaintEvent* event) {
    if (!PaintPicture(*this, picture)) QWidget::paintEvent(event);
}

void CWindowFrame::contextMenuEvent(QContextMenuEvent* event) {
    // The window manager's menu cannot take items, so the window's own items come up
    // on a right click.
    if (systemMenu.empty()) return;
    // A popup rather than a nested Qt loop, so the program's timers keep running.
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const SystemMenuItem& item : systemMenu) {
        if (item.text.empty()) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(ToQString(item.text));
        uint32_t commandId = item.commandId;
        CWindow* target = window;
        connect(action, &QAction::triggered, [target, commandId] { PostInput(target, kSystemCommandMessage, commandId, 0); });
    }
    menu->popup(event->globalPos());
}

}  // namespace platform::qt
