/*
 * Builds dialogs and property sheets through the platform API on the Qt backend and checks the
 * widgets that result. SampleTemplate gives one layout in dialog units. Expected turns those units
 * into pixels from the dialog font, and ExpectNear compares the result with a tolerance. The sheet
 * tests post a message to a CAction before DoModal, so the action runs inside the modal loop.
 * There it inspects the sheet or sends keys, and it ends the sheet with Cancel.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include "platform/Dialog.h"
#include "platform/EventLoop.h"
#include "platform/qt/ControlWidgets.h"
#include "tests/qt/QtStation.h"

using namespace platform;

namespace {

// Dialog 129 is 298 x 211 units. Its controls mix visible, hidden (flags 0) and disabled entries,
// two of them without an id, so the tests can check visibility, enable state and a centred group
// box title.
DialogTemplate SampleTemplate(const std::string& face, int points) {
    return DialogTemplate{
        129, "Update", face, points, 298, 211,
        {
            {kNoControlId, ControlKind::GroupBox, "Current Controller", 7, 7, 140, 80, kVisible | kCentred},
            {1001, ControlKind::TextCentre, "N/A", 87, 47, 55, 10, kVisible},
            {1018, ControlKind::TextRight, "-", 7, 195, 14, 8, kVisible},
            {1007, ControlKind::ProgressBar, "", 7, 132, 283, 6, kVisible},
            {1015, ControlKind::SmoothProgressBar, "", 7, 159, 283, 6, kVisible},
            {1017, ControlKind::TextRight, "-", 34, 196, 257, 8, 0},
            {1005, ControlKind::PushButton, "Go!", 263, 183, 13, 21, kDisabled},
            {kNoControlId, ControlKind::TextLeft, "Type", 158, 30, 69, 10, 0},
        }};
}

// The pixel rectangle a control must take: a horizontal dialog unit is a quarter of the
// font's average letter width in whole pixels, a vertical one an eighth of its height.
QRect Expected(const QFont& font, int x, int y, int w, int h) {
    QFontMetrics metrics(font);
    // The 52-letter advance divided by 52 is rounded to whole pixels, then quartered. With an
    // advance of 364 px the average is 7, a unit is 1.75 px, and x = 87 maps to qRound(152.25) =
    // 152.
    double unitX = qRound(metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 52.0) / 4.0;
    // A 16 px font height gives 2 px units, so y = 47 maps to 94.
    double unitY = metrics.height() / 8.0;
    return QRect(qRound(x * unitX), qRound(y * unitY), qRound(w * unitX), qRound(h * unitY));
}

// The horizontal tolerance grows with the value: an x of 152 may be off by 1 + 152/40 = 4 pixels,
// while y and height allow only 1.
void ExpectNear(const QRect& actual, const QRect& expected) {
    // Rounding the average width of half a pixel either way: a pixel per 40 at most.
    EXPECT_NEAR(actual.x(), expected.x(), 1 + expected.x() / 40);
    EXPECT_NEAR(actual.y(), expected.y(), 1);
    EXPECT_NEAR(actual.width(), expected.width(), 1 + expected.width() / 40);
    EXPECT_NEAR(actual.height(), expected.height(), 1);
}

// Runs a test's action when its message arrives, inside the modal run.
class CAction : public CWindow {
public:
    explicit CAction(std::function<void()> act) : act(std::move(act)) {}
    // The message number and parameters are ignored, so any post to this window runs the action.
    intptr_t OnMessage(uint32_t, uintptr_t, intptr_t) override {
        act();
        return 0;
    }

private:
    std::function<void()> act;
};

}  // namespace

TEST(QtDialog, ControlsSitWhereTheTemplatePutsThemInTheDialogFont) {
    // Two point sizes show that positions scale with the dialog font rather than staying fixed
    // pixels.
    for (int points : {10, 20}) {
        SCOPED_TRACE(points);
        CDialog dialog(SampleTemplate("Liberation Sans", points));
        dialog.Create();
        QWidget* label = QtBackend().Widget(dialog, 1001);
        QWidget* bar = QtBackend().Widget(dialog, 1007);
        ASSERT_NE(label, nullptr);
        ASSERT_NE(bar, nullptr);
        QFont font = label->font();
        EXPECT_EQ(font.pointSize(), points);
        ExpectNear(label->geometry(), Expected(font, 87, 47, 55, 10));
        ExpectNear(bar->geometry(), Expected(font, 7, 132, 283, 6));
        // Id 0 names the dialog's body widget. The platform's client size must equal its width,
        // and a control's client size must equal the bar's contents rect inside its frame.
        QWidget* body = QtBackend().Widget(dialog, 0);
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(dialog.ClientSize().width, body->width());
        EXPECT_EQ(dialog.ControlClientSize(1007).width, bar->contentsRect().width());
        // Destroying inside the loop gives each point size a fresh dialog.
        dialog.Destroy();
    }
}

TEST(QtDialog, HiddenControlsStayHiddenAndStateReachesTheWidgets) {
    CDialog dialog(SampleTemplate("Liberation Sans", 10));
    dialog.Create();
    QWidget* status = QtBackend().Widget(dialog, 1017);
    QWidget* go = QtBackend().Widget(dialog, 1005);
    // The top-level window is reached through the body's window(), since the controls sit inside
    // it.
    QWidget* window = QtBackend().Widget(dialog, 0)->window();
    ASSERT_TRUE(window->isVisible());
    EXPECT_FALSE(status->isVisible());
    EXPECT_FALSE(go->isEnabled());
    EXPECT_TRUE(QtBackend().Widget(dialog, 1001)->isVisible());
    // Hidden labels without an id stay hidden too.
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (label->text() == "Type") {
            EXPECT_FALSE(label->isVisible());
        }
    }
    // The group box carries kCentred in the template, which must show as horizontal centring of
    // its title.
    auto* frame = window->findChild<QGroupBox*>();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->alignment(), Qt::AlignHCenter);

    dialog.SetControlText(1001, "R3503-66");
    // "\r\n" is stored as "\n", and setting text on a hidden control must not show it; only
    // ShowControl does.
    dialog.SetControlText(1017, "Device installed.\r\n");
    dialog.EnableControl(1005, true);
    dialog.SetProgressRange(1015, 0, 60);
    dialog.SetProgressPos(1015, 30);
    EXPECT_EQ(static_cast<QLabel*>(QtBackend().Widget(dialog, 1001))->text(), "R3503-66");
    EXPECT_EQ(static_cast<QLabel*>(status)->text(), "Device installed.\n");
    EXPECT_FALSE(status->isVisible());
    EXPECT_TRUE(go->isEnabled());
    // The position is read back through the backend's own bar type, after the range 0..60 is set
    // first.
    EXPECT_EQ(static_cast<qt::CProgressBar*>(QtBackend().Widget(dialog, 1015))->Position(), 30);
    dialog.ShowControl(1017, true);
    EXPECT_TRUE(status->isVisible());
    dialog.Destroy();
}

TEST(QtSheet, HasOkCancelAndApplyButNoHelpAndEndsOnCancel) {
    CPropertySheet sheet;
    CPropertyPage page(SampleTemplate("System", 10));
    sheet.AddPage(&page);
    sheet.SetTitle("TervexUpdate");
    int answer = 0;
    QStringList buttons;
    QString tab;
    // Look at the sheet while it runs, then press Cancel as a user would.
    CAction looker([&] {
        // This runs inside DoModal, so the sheet is built and showing. The visible buttons and the
        // tab text are collected before Cancel is clicked.
        QWidget* window = QtBackend().Widget(sheet, 0);
        for (QPushButton* button : window->findChildren<QPushButton*>()) {
            if (button->isVisible()) buttons << button->text();
        }
        if (auto* tabs = window->findChild<QTabWidget*>()) tab = tabs->tabText(0);
        EXPECT_EQ(window->windowTitle(), "TervexUpdate");
        for (QPushButton* button : window->findChildren<QPushButton*>()) {
            if (button->text() == "Cancel") button->click();
        }
    });
    // The post is queued before DoModal, and the modal loop delivers it.
    looker.Post(kUserMessage);
    answer = sheet.DoModal();
    EXPECT_EQ(answer, IDCANCEL);
    // The only tab takes the template caption "Update".
    EXPECT_EQ(tab, "Update");
    EXPECT_TRUE(buttons.contains("OK"));
    EXPECT_TRUE(buttons.contains("Cancel"));
    EXPECT_TRUE(buttons.contains("&Apply"));
    for (const QString& text : buttons) EXPECT_FALSE(text.contains("Help")) << text.toStdString();
    // Cancel ends only the sheet; no quit request is left pending.
    EXPECT_FALSE(PendingQuit());
}

TEST(QtSheet, KeysGoToThePageBeforeNormalProcessing) {
    struct CKeyPage : CPropertyPage {
        using CPropertyPage::CPropertyPage;
        // Returning false lets the key go on to normal processing.
        bool PreTranslateKeyDown(const KeyPress& key) override {
            keys.push_back(key);
            return false;
        }
        std::vector<KeyPress> keys;
    } page(SampleTemplate("System", 10));
    CPropertySheet sheet;
    sheet.AddPage(&page);
    CAction user([&] {
        QWidget* window = QtBackend().Widget(sheet, 0);
        QKeyEvent lock(QEvent::KeyPress, Qt::Key_L, Qt::ControlModifier | Qt::AltModifier);
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &lock);
        QCoreApplication::sendEvent(window, &escape);  // Cancel, as on the station PCs
    });
    user.Post(kUserMessage);
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    // Only Ctrl+Alt+L is expected to reach the page; Escape still cancels the sheet but is not
    // recorded.
    ASSERT_EQ(page.keys.size(), 1u);
    // The key is recorded as its letter, with each modifier as a separate flag.
    EXPECT_EQ(page.keys[0].key, 'L');
    EXPECT_TRUE(page.keys[0].ctrl);
    EXPECT_TRUE(page.keys[0].alt);
    EXPECT_FALSE(page.keys[0].shift);
}
