#pragma once
// A station for one test: the program lies in a fresh folder, the per-user folders
// (remembered answers, instance locks) are inside it too, the virtual clock runs, and
// every debug line is kept. The tool's instance lock goes into LockFolder() when the
// test says so (CUpdateApp::lockFolder).
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "platform/DebugOutput.h"
#include "platform/headless/Headless.h"
#include "platform/system/ProgramPath.h"
#include "tests/platform_system/TempFolder.h"

class CStation {
public:
    CStation() {
        std::filesystem::create_directories(folder.Folder() / "config");
        setenv("XDG_CONFIG_HOME", folder.Path("config").c_str(), 1);
        platform::SetProgramPath(folder.Path("TervexAutoUpdate"));
        platform::SetDebugSink([this](std::string_view line) {
            std::lock_guard<std::mutex> lock(mutex);
            lines.emplace_back(line);
        });
    }
    ~CStation() {
        platform::SetDebugSink({});
        platform::SetProgramPath({});
    }

    std::string LockFolder() const { return folder.Path("locks"); }
    // The settings file beside the program.
    void WriteSettings(const std::string& content) { folder.Write("TervexUpdate.ini", content); }
    // The remembered declaration answer's file in the per-user folder.
    std::string AnswerFile() const { return folder.Path("config/tervex/TervexWorks.ini"); }
    void RememberAnswer(const std::string& answer) {
        std::filesystem::create_directories(folder.Folder() / "config/tervex");
        folder.Write("config/tervex/TervexWorks.ini", "[TervexWorks]\r\nDeclaration and Disclaimer=" + answer + "\r\n");
    }
    bool Logged(const std::string& line) {
        std::lock_guard<std::mutex> lock(mutex);
        for (const std::string& l : lines)
            if (l == line) return true;
        return false;
    }

    platform::headless::CHeadlessBackend backend;  // before the windows of the test

private:
    CTempFolder folder;
    std::mutex mutex;
    std::vector<std::string> lines;
};
