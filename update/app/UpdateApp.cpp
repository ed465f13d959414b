#include "update/app/UpdateApp.h"

#include <cstring>
#include <string>

#include "platform/DebugOutput.h"
#include "platform/EventLoop.h"
#include "platform/Prompter.h"
#include "platform/system/ProgramPath.h"
#include "platform/system/SettingNumber.h"
#include "update/settings/IniFile.h"
#include "update/settings/UpdateSettings.h"

namespace {
constexpr const char* kInstanceName = "TERVEX_UPDATE";
}

CUpdateApp::CUpdateApp(PageFactory makePage) : makePage(std::move(makePage)) {}

CUpdateApp::~CUpdateApp() = default;

bool CUpdateApp::TakeInstanceLock() {
    instanceLock = std::make_unique<platform::CInstanceLock>(kInstanceName);
    switch (instanceLock->state()) {
    case platform::CInstanceLock::State::AlreadyExists:
        platform::MessageBox(nullptr, "TERVEX_UPDATE is already running", "Warning!");
        instanceLock.reset();
        return false;
    case platform::CInstanceLock::State::Failed:
        // Without a lock file the tool still runs, as it would if the system could not
        // make the lock at all; the reason goes to the debug output.
        platform::DebugOutput("[TervexUpdate] Instance lock unavailable: " + instanceLock->path() + ": " +
                              std::strerror(instanceLock->error()) + "\r\n");
        return true;
    case platform::CInstanceLock::State::Held:
        break;
    }
    return true;
}

void CUpdateApp::ReadDeclarationFlag() {
    ShowDeclaration = 1;
    iniFile = new CIniFile(platform::BesideProgram(kSettingsFileName));
    std::string text = iniFile->ReadString(kSettingsSection, "ShowDeclaration");
    if (!text.empty()) ShowDeclaration = platform::ParseSettingNumber(text);
    delete iniFile;
    iniFile = nullptr;
}

int CUpdateApp::InitInstance() {
    if (!TakeInstanceLock()) return 0;
    ReadDeclarationFlag();

    declaration.Reset();
    bool shown = ShowDeclaration != 0;
    if (shown) {
        declaration.Show();
        if (!declaration.accepted) {
            platform::DebugOutput("Deny: 0\r\n");
            return 0;
        }
        platform::DebugOutput("Accept: " + std::to_string(static_cast<int>(declaration.accepted)) + "\r\n");
    }

    std::unique_ptr<platform::CPropertyPage> page = makePage();
    sheet.AddPage(page.get());
    sheet.DoModal();
    if (shown) declaration.Release();
    page.reset();
    // A quit request ends the run with its code; closing the window makes none.
    return platform::TakeQuitCode().value_or(0);
}
