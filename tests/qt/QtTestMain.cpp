// Window tests run on one Qt backend for the whole process: off screen unless a platform
// is asked for (the run against an X server).
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/qt/QtStation.h"

namespace {
platform::qt::CQtBackend* backend = nullptr;
bool answeredWhenMade = false;
}  // namespace

platform::qt::CQtBackend& QtBackend() { return *backend; }
bool AnsweredWhenMade() { return answeredWhenMade; }

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    platform::qt::CQtBackend qt(argc, argv);
    answeredWhenMade = qt.SomeoneCanAnswer();
    // The tests click the boxes themselves: they are the person an off-screen run lacks.
    qt.SetSomeoneCanAnswer(true);
    backend = &qt;
    int result = RUN_ALL_TESTS();
    backend = nullptr;
    return result;
}
