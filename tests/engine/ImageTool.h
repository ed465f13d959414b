#pragma once
// Images written by `tervex-image build` for a test, as an engineer writes them for a station.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/common/ShellWord.h"

namespace enginetest {

// Writes `path` with the image tool's build options `options`.
inline testing::AssertionResult BuildImage(const std::string& path, const std::string& options) {
    const std::string command = testcommon::ShellWord(std::string(TERVEX_BIN_DIR) + "/tervex-image") + " build --output " +
                                testcommon::ShellWord(path) + " " + options + " >/dev/null";
    if (std::system(command.c_str()) == 0) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "tervex-image build " << options << " failed";
}

}  // namespace enginetest
