/*
 * Runs start-up in a fixed order. It takes the named instance lock, reads the ShowDeclaration
 * setting from the settings file beside the program, and applies the declaration gate when that
 * setting is on. It then runs the update page in a modal sheet and works out the exit code. A
 * failure before the sheet returns 0.
 */
#include "update/app/UpdateApp.h"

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

CUpdateApp::CUpdateApp(PageFactory makePage, ClosingCode closingCode)
    : makePage(std::move(makePage)), closingCode(std::move(closingCode)) {}

CUpdateApp::~CUpdateApp() = default;

bool CUpdateApp::TakeInstanceLock() {
    instanceLock = std::make_unique<platform::CInstanceLock>(kInstanceName, lockFolder);
    switch (instanceLock->state()) {
    case platform::CInstanceLock::State::AlreadyExists:
        platform::MessageBox(nullptr, "TERVEX_UPDATE is already running", "Warning!");
        break;
    case platform::CInstanceLock::State::Failed:
        // Without the lock a second copy could drive the same controller: refuse to run.
        platform::MessageBox(nullptr, "TERVEX_UPDATE cannot take its instance lock:\r\n" + instanceLock->reason(),
                             "Error!", platform::BoxIcon::Warning);
        break;
    case platform::CInstanceLock::State::Held:
        return true;
    }
    // On refusal or failure the lock object is dropped; on success it stays in the member until
    // the app is destroyed.
    instanceLock.reset();
    return false;
}

void CUpdateApp::ReadDeclarationFlag() {
    ShowDeclaration = 1;
    iniFile = new CIniFile(platform::BesideProgram(kSettingsFileName));
    std::string text = iniFile->ReadString(kSettingsSection, "ShowDeclaration");
    // A missing or empty value keeps 1, so the declaration shows unless the value parses to 0.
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
        // Only reached when accepted, so this line always reads "Accept: 1".
        platform::DebugOutput("Accept: " + std::to_string(static_cast<int>(declaration.accepted)) + "\r\n");
    }

    std::unique_ptr<platform::CPropertyPage> page = makePage();
    sheet.AddPage(page.get());
    sheet.DoModal();
    // A quit request ends the run with its code; closing the window makes none.
    const std::optional<int> quitCode = platform::TakeQuitCode();
    // A quit code wins; otherwise the page's closing code when one was given, else 0.
    const int exitCode = quitCode ? *quitCode : closingCode ? closingCode(*page) : 0;
    if (shown) declaration.Release();
    // The page is freed only after closingCode has read it.
    page.reset();
    return exitCode;
}
