/*
 * Implements the backend over Qt widgets. Each program window gets an Entry holding its frame, or,
 * for a page inside a sheet, only its body on a tab. The hooks the program calls from any thread
 * run on the GUI thread through OnGui. WaitForWork turns Qt's event loop on the GUI thread until
 * Wake or a deadline timer ends it, while other threads block on a condition variable. Wake sets
 * the shared flag, notifies those threads and wakes Qt's dispatcher. Canvases are rendered on the
 * caller's thread, and only the finished image is queued to the GUI.
 */
#include "platform/qt/QtBackend.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cstdlib>

#include "platform/Clock.h"
#include "platform/TopLevelWindow.h"
#include "platform/WindowThread.h"
#include "platform/qt/CanvasPainter.h"
#include "platform/qt/ControlWidgets.h"
#include "platform/qt/DialogFonts.h"
#include "platform/qt/DialogUnits.h"
#include "platform/qt/GuiThread.h"
#include "platform/qt/ProgramIcon.h"
#include "platform/qt/Text.h"
#include "platform/qt/WindowFrame.h"

namespace platform::qt {
namespace {

// The sheet's own buttons: 50 x 14 dialog units, 4 apart, as the station PCs lay them out.
constexpr int kSheetButtonWidth = 50;
// The sheet's layout constants are in dialog units and become pixels through the sheet font's base
// units.
constexpr int kSheetButtonHeight = 14;
constexpr int kSheetSpacing = 4;
constexpr int kSheetMargin = 7;

Size ToSize(const QSize& size) { return Size{size.width(), size.height()}; }

// One turn of Qt's loop for a wait of the GUI thread. The widgets of windows the program
// destroyed go first: no Qt loop of its own ever runs, so Qt deletes them only when asked
// (and a box owned by such a window goes with it).
void ServeScreen() {
    // Destroyed windows' widgets are flushed before any other event is served.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // This blocks until some event arrives, so a deadline timer, the poll timer or a dispatcher
    // wake-up is needed to return in time.
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

// The platforms that draw into memory only: no person ever sees their windows.
bool ShowsNoScreen(const QString& platformName) {
    // On these platforms someoneAnswers is false.
    return platformName == QLatin1String("offscreen") || platformName == QLatin1String("minimal");
}

}  // namespace

void ChooseOffscreenWithoutDisplay() {
    auto unset = [](const char* name) {
        const char* value = std::getenv(name);
        // A variable set to an empty string counts as unset.
        return !value || !*value;
    };
    // The offscreen platform is chosen only when none of the three variables is set. This must run
    // before the QApplication is made, which reads the platform.
    if (unset("DISPLAY") && unset("WAYLAND_DISPLAY") && unset("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

CQtBackend::CQtBackend(int& argcIn, char** argv)
    : argc(argcIn), prompter([this](const CWindow* owner) { return owner ? Shown(*owner) : nullptr; }) {
    ChooseOffscreenWithoutDisplay();
    // argc is a member because QApplication requires it to stay valid for the application's
    // lifetime.
    app = std::make_unique<QApplication>(argc, argv);
    someoneAnswers = !ShowsNoScreen(QGuiApplication::platformName());
    InstallDialogFontSubstitutes();
    deadlineTimer = std::make_unique<QTimer>();
    deadlineTimer->setSingleShot(true);
    // A precise timer ends a GUI-thread wait close to its deadline.
    deadlineTimer->setTimerType(Qt::PreciseTimer);
    SetBackend(this);
    // A wait for another thread on this thread keeps serving the screen instead of freezing it.
    SetThreadWaitHook([this](const std::function<bool()>& ended) { KeepScreenAlive(ended); });
}

CQtBackend::~CQtBackend() {
    // The hooks are removed first so no call reaches a half-torn-down backend.
    SetThreadWaitHook({});
    SetBackend(nullptr);
    // A page body sits on its sheet's tab widget, so it goes with the sheet frame. A frame Qt
    // already deleted reads as null, and deleting null does nothing.
    for (auto& [window, entry] : entries) delete entry.frame.data();
    entries.clear();
    deadlineTimer.reset();
    // The QApplication goes last, after every widget and the timer.
    app.reset();
}

void CQtBackend::KeepScreenAlive(const std::function<bool()>& ended) {
    // The awaited thread's ending makes no Qt event, so look every 10 ms.
    QTimer poll;
    // Each timeout is an event, so the wait returns and ended() is checked again.
    poll.start(10);
    while (!ended()) ServeScreen();
}

bool CQtBackend::WaitForWork(std::optional<uint64_t> deadlineMs) {
    if (!OnGuiThread()) {
        // A loop on another thread has no screen to serve: wait for a wake or the deadline.
        std::unique_lock<std::mutex> lock(wakeMutex);
        auto woke = [this] { return wakePending.load(); };
        if (deadlineMs) {
            uint64_t now = Clock().NowMs();
            // A deadline already passed waits zero milliseconds. A wake or a timeout both report
            // true.
            woken.wait_for(lock, std::chrono::milliseconds(*deadlineMs > now ? *deadlineMs - now : 0), woke);
        } else {
            woken.wait(lock, woke);
        }
        // Both paths clear the flag, so one Wake ends one wait.
        wakePending = false;
        return true;
    }
    // On the GUI thread the screen is served until a wake arrives or the deadline passes.
    while (!wakePending.load()) {
        if (deadlineMs) {
            uint64_t now = Clock().NowMs();
            if (now >= *deadlineMs) break;
            // QTimer takes int milliseconds, so long waits are capped at INT32_MAX.
            deadlineTimer->start(static_cast<int>(std::min<uint64_t>(*deadlineMs - now, INT32_MAX)));
        }
        ServeScreen();
    }
    // A timer left running would wake a later wait early.
    deadlineTimer->stop();
    wakePending = false;
    return true;
}

void CQtBackend::Wake() {
    {
        std::lock_guard<std::mutex> lock(wakeMutex);
        // The flag is set under the mutex, so a waiter checking its predicate cannot miss it.
        // Notifying after the lock is released lets the waiter take it at once.
        wakePending = true;
    }
    woken.notify_all();
    // The dispatcher wake-up interrupts a GUI-thread processEvents blocked waiting for events.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(app->thread())) dispatcher->wakeUp();
}

CQtBackend::Entry* CQtBackend::Find(const CWindow* window) {
    auto it = entries.find(window);
    return it == entries.end() ? nullptr : &it->second;
}

QWidget* CQtBackend::Shown(const CWindow& window) {
    Entry* entry = Find(&window);
    if (!entry) return nullptr;
    if (entry->frame) return entry->frame;
    // A sheet page has no frame, so its body's top window, the sheet frame, stands for it.
    return entry->dialog.body ? entry->dialog.body->window() : nullptr;
}

QWidget* CQtBackend::Widget(const CWindow& window, int controlId) {
    QWidget* widget = nullptr;
    OnGui([&] {
        Entry* entry = Find(&window);
        if (!entry) return;
        // Control id 0 means the window itself.
        if (controlId == 0) {
            widget = entry->frame ? entry->frame.data() : entry->dialog.body.data();
        } else if (auto it = entry->dialog.controls.find(controlId); it != entry->dialog.controls.end()) {
            widget = it->second;
        }
    });
    return widget;
}

QImage CQtBackend::Grab(const CWindow& window) {
    QImage image;
    OnGui([&] {
        // Events are processed first so pending layout and paint reach the widget before the grab.
        QCoreApplication::processEvents();
        if (QWidget* widget = Shown(window)) image = widget->grab().toImage();
    });
    return image;
}

void CQtBackend::ShowCentred(QWidget* frame) {
    // The frame is sized first so centring uses its final size.
    frame->adjustSize();
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect area = screen->availableGeometry();
        frame->move(area.center() - QPoint(frame->width() / 2, frame->height() / 2));
    }
    frame->show();
}

void CQtBackend::DialogCreated(CDialog& dialog) {
    OnGui([&] {
        Entry& entry = entries[&dialog];
        if (auto* page = dynamic_cast<CPropertyPage*>(&dialog); page && page->Sheet()) {
            // A page goes onto its sheet's tabs only when the sheet already has tabs; otherwise it
            // gets a frame of its own below.
            if (Entry* sheet = Find(page->Sheet()); sheet && sheet->tabs) {
                entry.dialog = BuildDialogBody(dialog, nullptr);
                sheet->tabs->addTab(entry.dialog.body, ToQString(page->Template().caption));
                // The sheet frame is first shown, centred, here when a page is added, and it is
                // re-centred for each page added after.
                ShowCentred(sheet->frame);
                return;
            }
        }
        auto* frame = new CWindowFrame(&dialog, CWindowFrame::Kind::Dialog);
        entry.frame = frame;
        entry.dialog = BuildDialogBody(dialog, frame);
        // The template's default button becomes the frame's default button.
        frame->SetDefaultButton(static_cast<uintptr_t>(entry.dialog.defaultButton));
        frame->setFont(entry.dialog.body->font());
        auto* layout = new QVBoxLayout(frame);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(entry.dialog.body);
        // The frame is fixed to the body's size.
        layout->setSizeConstraint(QLayout::SetFixedSize);
        frame->setWindowTitle(ToQString(dialog.Title()));
        frame->setWindowIcon(ProgramIcon(dialog.Icon()));
        ShowCentred(frame);
    });
}

void CQtBackend::SheetCreated(CPropertySheet& sheet) {
    OnGui([&] {
        Entry& entry = entries[&sheet];
        auto* frame = new CWindowFrame(&sheet, CWindowFrame::Kind::Dialog);
        entry.frame = frame;
        // The first page's template font sizes the buttons and margins. With no page, the frame's
        // default font is used.
        if (sheet.Page(0)) frame->setFont(TemplateFont(sheet.Page(0)->Template()));
        DialogBaseUnits units = BaseUnits(frame->font());
        QSize button = DialogSize(units, kSheetButtonWidth, kSheetButtonHeight);
        QSize margin = DialogSize(units, kSheetMargin, kSheetMargin);
        auto* layout = new QVBoxLayout(frame);
        layout->setContentsMargins(margin.width(), margin.height(), margin.width(), margin.height());
        layout->setSizeConstraint(QLayout::SetFixedSize);
        entry.tabs = new QTabWidget(frame);
        layout->addWidget(entry.tabs);
        auto* buttons = new QHBoxLayout();
        buttons->setSpacing(DialogSize(units, kSheetSpacing, 0).width());
        buttons->addStretch();
        // OK, Cancel and Apply; a sheet of this platform has no Help button.
        CPropertySheet* target = &sheet;
        struct SheetButton {
            const char* text;
            uintptr_t command;
        };
        for (SheetButton spec : {SheetButton{"OK", IDOK}, SheetButton{"Cancel", IDCANCEL}, SheetButton{"&Apply", 0}}) {
            auto* push = new QPushButton(QString::fromLatin1(spec.text), frame);
            push->setFixedSize(button);
            // The object name drops the '&', for example "Apply".
            push->setObjectName(QString::fromLatin1(spec.text).remove(QLatin1Char('&')));
            if (spec.command == 0) {
                push->setEnabled(false);  // no page reports unsaved changes
            } else {
                uintptr_t command = spec.command;
                QObject::connect(push, &QPushButton::clicked, [target, command] { PostInput(target, kCommandMessage, command, 0); });
            }
            // Only OK is the default button.
            push->setDefault(spec.command == IDOK);
            buttons->addWidget(push);
        }
        layout->addLayout(buttons);
        // Keys go to the first page if there is one, otherwise to the sheet.
        frame->SetKeyTarget(sheet.Page(0) ? static_cast<CWindow*>(sheet.Page(0)) : &sheet);
        frame->setWindowTitle(ToQString(sheet.Title()));
        frame->setWindowIcon(ProgramIcon(sheet.Icon()));
    });
}

int CQtBackend::TopLevelCreated(CTopLevelWindow& window) {
    int made = 0;
    OnGui([&] {
        auto* frame = new CWindowFrame(&window, CWindowFrame::Kind::Plain);
        frame->setWindowTitle(ToQString(window.Title()));
        frame->setWindowIcon(ProgramIcon(window.Icon()));
        frame->setAutoFillBackground(true);
        frame->setPalette(QPalette(Qt::white));
        frame->setFixedSize(window.Width(), window.Height());
        frame->move(window.X(), window.Y());
        frame->show();
        // The size given is the outer size: take the window manager's frame off the client.
        QSize outer = frame->frameGeometry().size();
        if (outer != frame->size()) {
            // The frame is shrunk by the window manager's border so the outer size matches the
            // request. For example, 400x300 with a 410x330 frame geometry becomes 390x270.
            frame->setFixedSize(std::max(1, 2 * window.Width() - outer.width()),
                                std::max(1, 2 * window.Height() - outer.height()));
        }
        entries[&window].frame = frame;
        made = 1;
    });
    return made;
}

void CQtBackend::WindowDestroyed(CWindow& window) {
    OnGui([&] {
        auto it = entries.find(&window);
        if (it == entries.end()) return;
        QWidget* widget = it->second.frame ? static_cast<QWidget*>(it->second.frame) : it->second.dialog.body.data();
        // The entry is erased before deletion, so later lookups skip the window.
        entries.erase(it);
        if (!widget) return;
        widget->hide();
        // The widget is hidden now and deleted on the next ServeScreen, which flushes deferred
        // deletes.
        widget->deleteLater();
    });
}

void CQtBackend::WindowChanged(CWindow& window) {
    OnGui([&] {
        Entry* entry = Find(&window);
        if (!entry || !entry->frame) return;
        CWindowFrame* frame = entry->frame;
        frame->setWindowTitle(ToQString(window.Title()));
        frame->setWindowIcon(ProgramIcon(window.Icon()));
        frame->SetSystemMenu(window.SystemMenu());
        // Flags are changed only when TopMost actually differs, since each change hides the
        // window.
        if (frame->windowFlags().testFlag(Qt::WindowStaysOnTopHint) != window.TopMost()) {
            frame->setWindowFlag(Qt::WindowStaysOnTopHint, window.TopMost());
            frame->show();  // changing the flags hides the window
        }
    });
}

void CQtBackend::ControlChanged(CDialog& dialog, int controlId) {
    OnGui([&] {
        Entry* entry = Find(&dialog);
        const ControlState* state = dialog.Control(controlId);
        if (!entry || !state) return;
        auto it = entry->dialog.controls.find(controlId);
        // The QPointer check skips a widget that has already been deleted.
        if (it != entry->dialog.controls.end() && it->second) ApplyControlState(it->second, *state);
    });
}

void CQtBackend::RepaintNow(CWindow& window) {
    OnGui([&] {
        if (QWidget* widget = Shown(window)) widget->repaint();
    });
}

Size CQtBackend::ClientSize(const CWindow& window) {
    Size size;
    OnGui([&] {
        Entry* entry = Find(&window);
        if (!entry) return;
        // A framed window reports its frame size, and a sheet page reports its body size.
        if (entry->frame) size = ToSize(entry->frame->size());
        else if (entry->dialog.body) size = ToSize(entry->dialog.body->size());
    });
    return size;
}

Size CQtBackend::ControlClientSize(const CDialog& dialog, int controlId) {
    Size size;
    OnGui([&] {
        Entry* entry = Find(&dialog);
        if (!entry) return;
        auto it = entry->dialog.controls.find(controlId);
        // The contents rectangle excludes the widget's own frame and margins.
        if (it != entry->dialog.controls.end() && it->second) size = ToSize(it->second->contentsRect().size());
    });
    return size;
}

Size CQtBackend::ScreenSize() {
    Size size;
    OnGui([&] {
        if (QScreen* screen = QGuiApplication::primaryScreen()) size = ToSize(screen->size());
    });
    return size;
}

void CQtBackend::Present(CWindow& window, int controlId, const CCanvas& canvas) {
    // Drawn on the calling thread; only the finished picture travels to the screen,
    // and a thread that paints never waits for the screen to take it.
    QImage picture = RenderCanvas(canvas);
    const CWindow* target = &window;
    // The picture is captured by value. The entry is looked up again when the lambda runs, so a
    // window destroyed in the meantime is skipped.
    auto show = [this, target, controlId, picture] {
        Entry* entry = Find(target);
        if (!entry) return;
        if (controlId == 0) {
            if (entry->frame) entry->frame->SetPicture(picture);
            return;
        }
        auto it = entry->dialog.controls.find(controlId);
        if (it == entry->dialog.controls.end() || !it->second) return;
        // Only static text controls take pictures; other kinds ignore them.
        if (auto* text = dynamic_cast<CStaticText*>(it->second.data())) text->SetPicture(picture);
    };
    if (OnGuiThread()) show();
    else QMetaObject::invokeMethod(app.get(), show, Qt::QueuedConnection);
}

void CQtBackend::SetWaitCursor(bool shown) {
    OnGui([shown] {
        // Qt stacks override cursors, so each show pushes one and each hide pops one, and calls
        // must pair.
        if (shown) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        else QGuiApplication::restoreOverrideCursor();
    });
}

}  // namespace platform::qt
