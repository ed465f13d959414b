// Every wait of the Qt backend that ends on a window ends when the user answers that
// window, whatever other windows exist. The user acts from Qt's own timer, never through
// a platform message, so nothing but the answer itself can end the wait; a watchdog makes
// a quit request after 5 s, so a wait that misses the answer fails instead of hanging.
// Runs off screen and, registered once more, against an X server.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/Dialog.h"
#include "platform/EventLoop.h"
#include "platform/Prompter.h"
#include "platform/TopLevelWindow.h"
#include "platform/WindowThread.h"
#include "tests/qt/QtStation.h"

using namespace platform;
using namespace std::chrono_literals;

namespace {

constexpr int kWatchdogCode = 99;

// Makes a quit request after 5 s unless destroyed first; takes its own request back.
class CWatchdog {
public:
    CWatchdog()
        : thread([this] {
              std::unique_lock<std::mutex> lock(mutex);
              if (!stop.wait_for(lock, 5s, [this] { return stopped; })) RequestQuit(kWatchdogCode);
          }) {}
    ~CWatchdog() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopped = true;
        }
        stop.notify_all();
        thread.join();
        if (PendingQuit() == kWatchdogCode) TakeQuitCode();
    }
    // True when the watchdog, not the answer, ended the wait.
    bool Fired() const { return PendingQuit() == kWatchdogCode; }

private:
    std::mutex mutex;
    std::condition_variable stop;
    bool stopped = false;
    std::thread thread;
};

// The user: once `find` names a widget on screen, `act` runs on it once. Qt's timer looks
// every 10 ms on the GUI thread.
class CUser {
public:
    CUser(std::function<QWidget*()> find, std::function<void(QWidget*)> act) {
        QObject::connect(&timer, &QTimer::timeout, [this, find = std::move(find), act = std::move(act)] {
            if (QWidget* widget = find()) {
                timer.stop();
                act(widget);
            }
        });
        timer.start(10);
    }

private:
    QTimer timer;
};

template <class Widget>
Widget* Showing() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* found = qobject_cast<Widget*>(widget); found && found->isVisible()) return found;
    }
    return nullptr;
}

QWidget* ShowingTitled(const QString& title) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->windowTitle() == title) return widget;
    }
    return nullptr;
}

bool AnyWindowShowing() { return Showing<QWidget>() != nullptr; }

std::function<void(QWidget*)> Press(Qt::Key key) {
    return [key](QWidget* widget) { QTest::keyClick(widget, key); };
}

std::function<void(QWidget*)> ClickBoxButton(QMessageBox::StandardButton button) {
    return [button](QWidget* widget) { QTest::mouseClick(static_cast<QMessageBox*>(widget)->button(button), Qt::LeftButton); };
}

std::function<void(QWidget*)> ClickButtonNamed(const QString& name) {
    return [name](QWidget* widget) { QTest::mouseClick(widget->findChild<QPushButton*>(name), Qt::LeftButton); };
}

int Ask(BoxButtons buttons = BoxButtons::Ok, CWindow* owner = nullptr) {
    return MessageBox(owner, "TERVEX_UPDATE is already running", "Warning!", BoxIcon::Warning, buttons);
}

// A box that the user answers by Qt's input alone.
int AskAnswered(const std::function<void(QWidget*)>& answer, BoxButtons buttons = BoxButtons::Ok) {
    CUser user(Showing<QMessageBox>, answer);
    return Ask(buttons);
}

DialogTemplate SmallTemplate() {
    return DialogTemplate{129, "Modal", "System", 10, 120, 40, {{IDOK, ControlKind::DefaultPushButton, "OK", 35, 12, 50, 14, kVisible}}};
}

}  // namespace

TEST(QtWindowWait, BoxBeforeAnyWindowReturnsTheAnswerGiven) {
    struct Case {
        const char* name;
        BoxButtons buttons;
        std::function<void(QWidget*)> answer;
        int expected;
    };
    const Case cases[] = {
        {"Return on OK", BoxButtons::Ok, Press(Qt::Key_Return), IDOK},
        {"Esc on OK", BoxButtons::Ok, Press(Qt::Key_Escape), IDOK},
        {"click Yes", BoxButtons::YesNo, ClickBoxButton(QMessageBox::Yes), IDYES},
        {"click No", BoxButtons::YesNo, ClickBoxButton(QMessageBox::No), IDNO},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(AnyWindowShowing());
        CWatchdog watchdog;
        EXPECT_EQ(AskAnswered(c.answer, c.buttons), c.expected);
        EXPECT_FALSE(watchdog.Fired()) << "the box was answered, but its wait did not end";
        EXPECT_EQ(Showing<QMessageBox>(), nullptr);
    }
}

TEST(QtWindowWait, FileDialogBeforeAnyWindowReturnsTheChoice) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QString image = QDir(folder.path()).filePath("R3503-66.35p");
    QFile file(image);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    struct Case {
        const char* name;
        std::function<void(QWidget*)> answer;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"file selected, Open clicked",
         [image](QWidget* dialog) {
             static_cast<QFileDialog*>(dialog)->selectFile(image);
             QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open), Qt::LeftButton);
         },
         QFile::encodeName(image).toStdString()},
        {"Esc", Press(Qt::Key_Escape), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(AnyWindowShowing());
        CWatchdog watchdog;
        CUser user(Showing<QFileDialog>, c.answer);
        EXPECT_EQ(OpenFileDialog(OpenFileRequest{nullptr, "35p", "*.35p", "Firmware (*.35p)|*.35p||"}), c.expected);
        EXPECT_FALSE(watchdog.Fired()) << "the file dialog was answered, but its wait did not end";
    }
}

TEST(QtWindowWait, ModalWindowsEndOnTheUsersInputAndLaterBoxesStillReturn) {
    struct Case {
        const char* name;
        bool sheet;
        std::function<void(QWidget*)> answer;
        int expected;
    };
    auto closeBox = [](QWidget* window) { window->close(); };
    const Case cases[] = {
        {"dialog, Return", false, Press(Qt::Key_Return), IDOK},
        {"dialog, close box", false, closeBox, IDCANCEL},
        {"sheet, OK button", true, ClickButtonNamed("OK"), IDOK},
        {"sheet, close box", true, closeBox, IDCANCEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(AnyWindowShowing());
        CWatchdog watchdog;
        int answer = 0;
        {
            CUser user([] { return ShowingTitled("Modal"); }, c.answer);
            if (c.sheet) {
                CPropertySheet sheet;
                CPropertyPage page(SmallTemplate());
                sheet.AddPage(&page);
                sheet.SetTitle("Modal");
                answer = sheet.DoModal();
            } else {
                CDialog dialog(SmallTemplate());
                answer = dialog.DoModal();
            }
        }
        EXPECT_EQ(answer, c.expected);
        // The modal window has gone: a box now is again the only window.
        EXPECT_EQ(AskAnswered(Press(Qt::Key_Return)), IDOK);
        EXPECT_FALSE(watchdog.Fired()) << "the window was answered, but its wait did not end";
    }
}

TEST(QtWindowWait, WindowThreadsBoxAndCloseBoxEndTheirWaits) {
    // As a declaration window: a window on a thread of its own asks a question, runs
    // until its close box is used, and the starting thread waits for the thread to end.
    ASSERT_FALSE(AnyWindowShowing());
    CWatchdog watchdog;
    struct CThreadWindow : CTopLevelWindow {
        intptr_t OnMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override {
            if (message == kCloseMessage) closed = true;
            return CTopLevelWindow::OnMessage(message, wParam, lParam);
        }
        bool closed = false;
    };
    // The user answers the box, then closes the window.
    bool boxAnswered = false;
    CUser answerer(Showing<QMessageBox>, [&](QWidget* box) {
        ClickBoxButton(QMessageBox::Yes)(box);
        boxAnswered = true;
    });
    CUser closer([&] { return boxAnswered ? ShowingTitled("Thread window") : nullptr; }, [](QWidget* window) { window->close(); });
    int answer = 0;
    bool closed = false;
    std::thread windowThread([&] {
        CThreadWindow window;
        if (!window.Create("Thread window", 10, 10, 200, 150)) return;
        answer = Ask(BoxButtons::YesNo, &window);
        while (!window.closed && !PendingQuit()) {
            if (!DeliverPending()) std::this_thread::sleep_for(10ms);
        }
        closed = window.closed;
        window.Destroy();
    });
    AwaitThread(windowThread);
    EXPECT_EQ(answer, IDYES);
    EXPECT_TRUE(closed);
    // Once the other thread's window has gone, a box of the starting thread still returns.
    EXPECT_EQ(AskAnswered(Press(Qt::Key_Return)), IDOK);
    EXPECT_FALSE(watchdog.Fired()) << "a window was answered, but its wait did not end";
}

TEST(QtWindowWait, BoxWhoseOwnerGoesReturnsTheSafeAnswer) {
    // The program destroys the owner window while its question is open; the box goes
    // with it, unanswered.
    ASSERT_FALSE(AnyWindowShowing());
    CWatchdog watchdog;
    CDialog owner(SmallTemplate());
    owner.Create();
    struct CDestroyer : CWindow {
        explicit CDestroyer(CDialog& target) : target(target) {}
        intptr_t OnMessage(uint32_t, uintptr_t, intptr_t) override {
            target.Destroy();
            return 0;
        }
        CDialog& target;
    } destroyer(owner);
    destroyer.Post(kUserMessage);
    EXPECT_EQ(Ask(BoxButtons::YesNo, &owner), IDNO);
    EXPECT_FALSE(watchdog.Fired()) << "the box went with its owner, but its wait did not end";
    EXPECT_EQ(Showing<QMessageBox>(), nullptr);
}
