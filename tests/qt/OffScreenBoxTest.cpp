// Off screen nobody can answer: the backend says so, and boxes and file dialogs take
// their safe answer at once without showing anything.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>

#include "platform/Prompter.h"
#include "tests/qt/QtStation.h"

using namespace platform;

TEST(OffScreenBox, TheBackendKnowsWhetherAnyoneSeesItsWindows) {
    const bool offscreen = QGuiApplication::platformName() == QLatin1String("offscreen");
    EXPECT_EQ(AnsweredWhenMade(), !offscreen);
}

TEST(OffScreenBox, WithNobodyToAnswerBoxesAndDialogsReturnAtOnce) {
    QtBackend().SetSomeoneCanAnswer(false);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(MessageBox(nullptr, "TERVEX_UPDATE is already running", "Warning!"), IDOK);
    EXPECT_EQ(MessageBox(nullptr, "Delete?", "TervexUpdate", BoxIcon::Warning, BoxButtons::YesNo), IDNO);
    EXPECT_EQ(OpenFileDialog(OpenFileRequest{nullptr, "35p", "*.35p", "Firmware (*.35p)|*.35p||"}), std::nullopt);
    EXPECT_LT(clock.elapsed(), 1000);
    for (QWidget* widget : QApplication::topLevelWidgets()) EXPECT_FALSE(widget->isVisible());
    QtBackend().SetSomeoneCanAnswer(true);
}
