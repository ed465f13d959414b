// Window tests run on one Qt backend for the whole process, off screen.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/qt/QtStation.h"

namespace {
platform::qt::CQtBackend* backend = nullptr;
}

platform::qt::CQtBackend& QtBackend() { return *backend; }

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    platform::qt::CQtBackend qt(argc, argv);
    backend = &qt;
    int result = RUN_ALL_TESTS();
    backend = nullptr;
    return result;
}
